// A stream over bytes in memory that records its reads and can be told to
// fail a read or to change size while it is read.
#pragma once

#include <cstring>
#include <optional>
#include <vector>

#include "platform/RtlStreams.h"

class TMemoryStream : public rtl::TStream {
 public:
  explicit TMemoryStream(std::vector<std::uint8_t> bytes) : FBytes(std::move(bytes)) {}

  std::int32_t Read(void* buffer, std::int32_t count) override {
    FReads.push_back(count);
    if (static_cast<int>(FReads.size()) == FFailRead) return FReads.back() = -1;
    const std::size_t left = FPosition < FBytes.size() ? FBytes.size() - FPosition : 0;
    const std::size_t n = std::min(left, static_cast<std::size_t>(count));
    if (n > 0) std::memcpy(buffer, FBytes.data() + FPosition, n);
    FPosition += n;
    FReads.back() = static_cast<std::int32_t>(n);
    if (FReads.size() == 1 && FResize != 0) FBytes.resize(FResize, FBytes.front());
    return static_cast<std::int32_t>(n);
  }

  std::int64_t Seek(std::int64_t offset, rtl::TSeekOrigin origin) override {
    const std::int64_t base = origin == rtl::TSeekOrigin::soBeginning ? 0
                              : origin == rtl::TSeekOrigin::soCurrent
                                  ? static_cast<std::int64_t>(FPosition)
                              : FClaimedSize ? static_cast<std::int64_t>(*FClaimedSize)
                                             : static_cast<std::int64_t>(FBytes.size());
    if (base + offset < 0) return -1;
    FPosition = static_cast<std::size_t>(base + offset);
    return base + offset;
  }

  // The counts the reads gave, in order.
  const std::vector<std::int32_t>& Reads() const { return FReads; }
  void FailReadNumber(int number) { FFailRead = number; }
  void ResizeAfterFirstRead(std::size_t size) { FResize = size; }
  // Makes the seek to the end tell this size, as a file replaced after it
  // was measured would, or a pseudo-file whose size is not its content.
  void ClaimSize(std::uint64_t size) { FClaimedSize = size; }

 private:
  std::vector<std::uint8_t> FBytes;
  std::size_t FPosition = 0;
  std::vector<std::int32_t> FReads;
  int FFailRead = 0;
  std::size_t FResize = 0;
  std::optional<std::uint64_t> FClaimedSize;
};
