#include "MD5.h"

#include <cstring>

#include "../filestream/FileStreamW.h"
#include "../platform/OwnErrors.h"
#include "../platform/RtlExceptions.h"
#include "../platform/RtlStreams.h"
#include "../platform/RtlStrings.h"
#include "MD5Kernels.h"

namespace {

constexpr std::uint8_t kPadding[64] = {0x80};

std::uint32_t BufferedBytes(const TDigestContext& context) {
  return (context.Count[0] >> 3) & 63;
}

// Seeks the stream back to where it was, whichever way the digest ends.
class TPositionKeeper {
 public:
  TPositionKeeper(rtl::TStream& stream, std::int64_t position)
      : FStream(stream), FPosition(position) {}
  TPositionKeeper(const TPositionKeeper&) = delete;
  TPositionKeeper& operator=(const TPositionKeeper&) = delete;
  ~TPositionKeeper() { FStream.Seek(FPosition, rtl::TSeekOrigin::soBeginning); }

 private:
  rtl::TStream& FStream;
  std::int64_t FPosition;
};

constexpr std::uint64_t kNoLimit = UINT64_MAX;

// The digest of the stream from where it stands, read until a read gives
// nothing or the total meets the size. Size and total are 64-bit: a file
// swapped for a larger one after its lookup must not end the reading where
// the low 32 bits of its size happen to meet the total.
std::optional<TDigest> DigestToEnd(rtl::TStream& stream, std::uint64_t size,
                                   std::uint64_t limit) {
  if (size != kNoLimit && size > limit) return std::nullopt;
  TDigestContext context;
  DigestInit(context);
  std::uint8_t buffer[kReadBlock];
  std::uint64_t total = 0;
  std::int32_t n = 0;
  do {
    n = stream.Read(buffer, kReadBlock);
    // A failed read must not pass for the end: that would digest a part.
    if (n < 0) rtl::Raise<rtl::EReadError>("Stream read error");
    total += static_cast<std::uint32_t>(n);
    // The block that passes the limit is the last one read, and no part of
    // it is digested.
    if (total > limit) return std::nullopt;
    DigestUpdate(context, buffer, static_cast<std::uint32_t>(n));
  } while (n != 0 && total != size);
  return DigestFinal(context);
}

}  // namespace

// The seek to the end gives the size without the extra seeks that
// TStream::Size spends on keeping the position; a stream that cannot seek
// to its end (a pseudo-file) is read to its first empty read.
std::optional<TDigest> DigestOfStreamWithin(rtl::TStream& stream, std::uint64_t limit) {
  const std::int64_t end = stream.Seek(0, rtl::TSeekOrigin::soEnd);
  stream.Seek(0, rtl::TSeekOrigin::soBeginning);
  return DigestToEnd(stream, end < 0 ? kNoLimit : static_cast<std::uint64_t>(end), limit);
}

void DigestInit(TDigestContext& context) {
  std::memset(&context, 0, sizeof context);
  std::memcpy(context.State, kInitialState, sizeof context.State);
}

void DigestUpdate(TDigestContext& context, const void* bytes, std::uint32_t count) {
  const auto* input = static_cast<const std::uint8_t*>(bytes);
  std::uint32_t index = BufferedBytes(context);
  const std::uint32_t bits = count << 3;
  context.Count[0] += bits;
  if (context.Count[0] < bits) ++context.Count[1];
  context.Count[1] += count >> 29;

  std::uint32_t i = 0;
  if (index != 0 && count >= 64 - index) {
    // Completes the block waiting in Buffer.
    i = 64 - index;
    std::memcpy(&context.Buffer[index], input, i);
    DigestTransform(context.State, context.Buffer);
    index = 0;
  }
  if (index == 0) {
    // The whole blocks, in one kernel call, straight from the caller's bytes.
    const std::uint32_t blocks = (count - i) / 64;
    if (blocks != 0) DigestCompress(context.State, input + i, blocks);
    i += 64 * blocks;
  }
  if (count > i) std::memcpy(&context.Buffer[index], input + i, count - i);
}

void DigestTransform(std::uint32_t state[4], const std::uint8_t block[64]) {
  DigestCompress(state, block, 1);
}

TDigest DigestFinal(TDigestContext& context) {
  std::uint8_t bits[8];
  DigestEncode(bits, context.Count, 8);
  const std::uint32_t index = BufferedBytes(context);
  const std::uint32_t padLen = index < 56 ? 56 - index : 120 - index;
  DigestUpdate(context, kPadding, padLen);
  DigestUpdate(context, bits, 8);
  TDigest digest;
  DigestEncode(digest.data(), context.State, 16);
  std::memset(&context, 0, sizeof context);
  return digest;
}

void DigestEncode(std::uint8_t* bytes, const std::uint32_t* words, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; i += 4) {
    const std::uint32_t word = words[i / 4];
    bytes[i] = static_cast<std::uint8_t>(word);
    bytes[i + 1] = static_cast<std::uint8_t>(word >> 8);
    bytes[i + 2] = static_cast<std::uint8_t>(word >> 16);
    bytes[i + 3] = static_cast<std::uint8_t>(word >> 24);
  }
}

void DigestDecode(std::uint32_t* words, const std::uint8_t* bytes, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; i += 4)
    words[i / 4] = static_cast<std::uint32_t>(bytes[i]) |
                   static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
                   static_cast<std::uint32_t>(bytes[i + 2]) << 16 |
                   static_cast<std::uint32_t>(bytes[i + 3]) << 24;
}

std::string DigestToHex(const TDigest& digest) {
  std::string text;
  for (const std::uint8_t byte : digest) text += rtl::IntToHex(byte, 2);
  return text;
}


TDigest DigestOfStream(rtl::TStream& stream) {
  TPositionKeeper keeper(stream, stream.Position());
  return *DigestOfStreamWithin(stream, kNoLimit);
}

// A fresh stream stands at 0 and its stamp gives its size, so no seek is
// needed, and as the stream is gone when this returns, none puts it back.
// Its stamp, taken at the open, must still hold after the last read: only
// then did the reads see one state.
TDigest DigestOfFile(std::u16string fileName) {
  TFileStreamW stream(std::move(fileName), 0x20);
  const std::optional<TDigest> digest =
      DigestToEnd(stream, stream.OpenedSize(), kFileSizeLimit);
  if (!digest) stream.RaiseReadError(os::kErrorFileTooLarge);
  stream.CheckUnchanged();
  return *digest;
}

std::string FileDigestHex(std::u16string fileName) {
  return DigestToHex(DigestOfFile(std::move(fileName)));
}
