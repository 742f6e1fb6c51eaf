#include "MD5.h"

#include <cstring>

#include "../platform/RtlExceptions.h"
#include "../platform/RtlStreams.h"
#include "MD5Kernels.h"

namespace {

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

}  // namespace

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
    DigestCompress(context.State, context.Buffer, 1);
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

TDigest DigestFinal(TDigestContext& context) {
  const std::uint64_t bits =
      static_cast<std::uint64_t>(context.Count[1]) << 32 | context.Count[0];
  std::uint8_t tail[128];
  const std::size_t blocks = DigestPad(tail, context.Buffer, BufferedBytes(context), bits);
  DigestCompress(context.State, tail, blocks);
  TDigest digest;
  DigestEncode(digest.data(), context.State, 16);
  std::memset(&context, 0, sizeof context);
  return digest;
}

std::size_t DigestPad(std::uint8_t tail[128], const std::uint8_t* rest, std::uint32_t count,
                      std::uint64_t bits) {
  std::memset(tail, 0, 128);
  std::memcpy(tail, rest, count);
  tail[count] = 0x80;
  const std::size_t blocks = count < 56 ? 1 : 2;
  for (std::size_t b = 0; b < 8; ++b)
    tail[64 * blocks - 8 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
  return blocks;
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

// The two upper-case hex digits of each byte, as IntToHex gives them, written
// in place: a run's report takes one for every file.
std::string DigestToHex(const TDigest& digest) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(2 * digest.size(), '0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    text[2 * i] = kDigits[digest[i] >> 4];
    text[2 * i + 1] = kDigits[digest[i] & 0xF];
  }
  return text;
}

// The seek to the end gives the size without the extra seeks that keeping
// the position would cost there; a stream that cannot seek to its end is
// read to its first empty read. Size and total are 64-bit, so the low 32
// bits of a size past 4 GiB cannot end the reading early.
TDigest DigestOfStream(rtl::TStream& stream) {
  TPositionKeeper keeper(stream, stream.Position());
  const std::int64_t end = stream.Seek(0, rtl::TSeekOrigin::soEnd);
  stream.Seek(0, rtl::TSeekOrigin::soBeginning);
  const std::uint64_t size = end < 0 ? UINT64_MAX : static_cast<std::uint64_t>(end);
  TDigestContext context;
  DigestInit(context);
  std::uint8_t buffer[kStreamBlock];
  std::uint64_t total = 0;
  std::int32_t n = 0;
  do {
    n = stream.Read(buffer, kStreamBlock);
    // A failed read must not pass for the end: that would digest a part.
    if (n < 0) rtl::Raise<rtl::EReadError>("Stream read error");
    total += static_cast<std::uint32_t>(n);
    DigestUpdate(context, buffer, static_cast<std::uint32_t>(n));
  } while (n != 0 && total != size);
  return DigestFinal(context);
}

