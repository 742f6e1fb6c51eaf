// MD5 streaming on any bytes: fed whole, fed in pieces cut where the fuzzer
// says, and read from a stream that gives short reads of those sizes, the
// digest is the same each way and the same as OpenSSL's.
#include <fuzzer/FuzzedDataProvider.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "digest/MD5.h"
#include "platform/RtlStreams.h"

namespace {

// A stream over memory whose reads are cut to the given sizes in turn.
class TPieceStream : public rtl::TStream {
 public:
  TPieceStream(const std::vector<std::uint8_t>& bytes, std::vector<std::uint32_t> pieces)
      : FBytes(bytes), FPieces(std::move(pieces)) {}

  std::int32_t Read(void* buffer, std::int32_t count) override {
    std::size_t n = std::min(static_cast<std::size_t>(count), FBytes.size() - FPosition);
    if (!FPieces.empty()) n = std::min<std::size_t>(n, FPieces[FRead++ % FPieces.size()]);
    if (n > 0) std::memcpy(buffer, FBytes.data() + FPosition, n);
    FPosition += n;
    return static_cast<std::int32_t>(n);
  }

  std::int64_t Seek(std::int64_t offset, rtl::TSeekOrigin origin) override {
    const auto base = origin == rtl::TSeekOrigin::soBeginning ? 0
                      : origin == rtl::TSeekOrigin::soCurrent
                          ? static_cast<std::int64_t>(FPosition)
                          : static_cast<std::int64_t>(FBytes.size());
    const std::int64_t target = base + offset;
    if (target < 0 || target > static_cast<std::int64_t>(FBytes.size())) return -1;
    FPosition = static_cast<std::size_t>(target);
    return target;
  }

 private:
  const std::vector<std::uint8_t>& FBytes;
  std::vector<std::uint32_t> FPieces;
  std::size_t FPosition = 0;
  std::size_t FRead = 0;
};

TDigest OpenSslDigest(const std::vector<std::uint8_t>& bytes) {
  TDigest digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
      length != digest.size())
    std::abort();
  return digest;
}

TDigest OnePiece(const std::vector<std::uint8_t>& bytes) {
  TDigestContext context;
  DigestInit(context);
  DigestUpdate(context, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return DigestFinal(context);
}

TDigest InPieces(const std::vector<std::uint8_t>& bytes,
                 const std::vector<std::uint32_t>& pieces) {
  TDigestContext context;
  DigestInit(context);
  // The pieces repeat while they advance; what they leave goes in whole.
  const bool advances = std::any_of(pieces.begin(), pieces.end(), [](auto n) { return n > 0; });
  std::size_t at = 0;
  for (std::size_t i = 0; at < bytes.size() && (advances || i < pieces.size()); ++i) {
    const std::size_t n = std::min<std::size_t>(bytes.size() - at, pieces[i % pieces.size()]);
    DigestUpdate(context, bytes.data() + at, static_cast<std::uint32_t>(n));
    at += n;
  }
  DigestUpdate(context, bytes.data() + at, static_cast<std::uint32_t>(bytes.size() - at));
  const TDigest digest = DigestFinal(context);
  // The final step wipes the context, so no part of the message stays behind.
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&context);
  if (std::any_of(raw, raw + sizeof context, [](std::uint8_t b) { return b != 0; }))
    std::abort();
  return digest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::uint32_t> pieces(input.ConsumeIntegralInRange<std::size_t>(0, 8));
  // Zero-length pieces too: an empty update must change nothing.
  for (std::uint32_t& piece : pieces) piece = input.ConsumeIntegralInRange<std::uint32_t>(0, 200);
  const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();

  const TDigest reference = OpenSslDigest(bytes);
  if (OnePiece(bytes) != reference) std::abort();
  if (InPieces(bytes, pieces) != reference) std::abort();

  // A read of 0 bytes means the end to the stream digest, so its reads are
  // at least one byte long.
  std::vector<std::uint32_t> reads = pieces;
  for (std::uint32_t& n : reads) n = std::max<std::uint32_t>(n, 1);
  TPieceStream stream(bytes, reads);
  stream.Seek(static_cast<std::int64_t>(bytes.size() / 2), rtl::TSeekOrigin::soBeginning);
  if (DigestOfStream(stream) != reference) std::abort();
  if (stream.Position() != static_cast<std::int64_t>(bytes.size() / 2)) std::abort();
  return 0;
}
