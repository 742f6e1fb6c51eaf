// MD5 message digests (RFC 1321) of bytes fed in pieces, of a whole stream
// and of a named file, and the digest's text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace rtl {
class TStream;
}
namespace os {
struct FILE_STAMP;
}

using TDigest = std::array<std::uint8_t, 16>;

// The most bytes a file may hold to be digested: 50 MiB.
inline constexpr std::uint64_t kFileSizeLimit = 52428800;
// Files and streams are read in blocks of this many bytes: enough that the
// fixed cost of each read is small beside the copy it makes.
inline constexpr std::uint32_t kReadBlock = 65536;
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

// The compression function: folds one 64-byte block into State.
void DigestTransform(std::uint32_t state[4], const std::uint8_t block[64]);
void DigestEncode(std::uint8_t* bytes, const std::uint32_t* words, std::uint32_t count);
void DigestDecode(std::uint32_t* words, const std::uint8_t* bytes, std::uint32_t count);

// 32 upper-case hexadecimal characters, byte 0 first, high nibble first.
std::string DigestToHex(const TDigest& digest);

// The digest of the stream's whole content; the stream's position is kept.
TDigest DigestOfStream(rtl::TStream& stream);
// The digest of the file as TFileReader reads it, and its failures.
TDigest DigestOfFile(std::u16string fileName);
// Reads a file again whose reading the stamp left in doubt (TFileReader's
// InDoubt), once a write would show in that stamp, and raises EFReadError
// unless the stamp and the digest are the same again.
void ConfirmDigest(std::u16string fileName, const os::FILE_STAMP& stamp,
                   const TDigest& digest);
std::string FileDigestHex(std::u16string fileName);
