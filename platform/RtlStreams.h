// The stream classes of the run-time library: a stream over an
// operating-system handle, and the file stream that owns its handle.
#pragma once

#include <cstdint>

#include "OsApi.h"

namespace rtl {

enum class TSeekOrigin : os::DWORD {
  soBeginning = os::FILE_BEGIN,
  soCurrent = os::FILE_CURRENT,
  soEnd = os::FILE_END,
};

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Reads up to count bytes: the number read, 0 at the end, and a negative
  // number when the read failed, so that a failure never passes for the end.
  virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
  // The new position, or -1 when the seek failed.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
};

class THandleStream : public TStream {
 public:
  explicit THandleStream(os::HANDLE handle) : FHandle(handle) {}

  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

 protected:
  os::HANDLE FHandle;
};

// A handle stream that owns its handle.
class TFileStream : public THandleStream {
 public:
  ~TFileStream() override;

 protected:
  explicit TFileStream(os::HANDLE handle) : THandleStream(handle) {}
};

}  // namespace rtl
