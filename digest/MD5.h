// MD5 message digests (RFC 1321) of bytes fed in pieces and of a whole
// stream, and the digest's text. Named files are read by TFileReader
// (FileReader.h), many at once by the lanes (LaneManager.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace rtl {
class TStream;
}

using TDigest = std::array<std::uint8_t, 16>;

// The four state words before the first block, as RFC 1321 gives them.
inline constexpr std::uint32_t kInitialState[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE,
                                                   0x10325476};

struct TDigestContext {
  std::uint32_t State[4];
  std::uint32_t Count[2];  // message bits absorbed, modulo 2^64, low word first
  std::uint8_t Buffer[64];
};

void DigestInit(TDigestContext& context);
void DigestUpdate(TDigestContext& context, const void* bytes, std::uint32_t count);
TDigest DigestFinal(TDigestContext& context);
// The last one or two blocks of a message: its count bytes short of a whole
// block, the padding and the message's length in bits. Gives the number of
// blocks written to tail.
std::size_t DigestPad(std::uint8_t tail[128], const std::uint8_t* rest, std::uint32_t count,
                      std::uint64_t bits);

// The words as bytes, each low byte first; count is in bytes.
void DigestEncode(std::uint8_t* bytes, const std::uint32_t* words, std::uint32_t count);

// 32 upper-case hexadecimal characters, byte 0 first, high nibble first.
std::string DigestToHex(const TDigest& digest);

// The digest of the stream's whole content, read in blocks of kStreamBlock
// bytes; the stream's position is kept.
inline constexpr std::uint32_t kStreamBlock = 65536;
TDigest DigestOfStream(rtl::TStream& stream);
