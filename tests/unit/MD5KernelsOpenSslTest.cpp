// Each kernel against libcrypto's MD5, an implementation of its own.
#include <openssl/md5.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MD5KernelsFixture.h"
#include "digest/MD5.h"

namespace {

std::string OpenSslHex(const std::vector<std::uint8_t>& bytes) {
  unsigned char digest[16];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  MD5(bytes.data(), bytes.size(), digest);
#pragma GCC diagnostic pop
  TDigest copy;
  std::memcpy(copy.data(), digest, 16);
  return DigestToHex(copy);
}

class DigestKernelOpenSslTest : public TForcedKernel {};

// Every length up to four blocks and random ones, in one piece and split.
TEST_P(DigestKernelOpenSslTest, AgreesOverLengthsAndSplits) {
  std::mt19937 random(1321);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 256; ++n) lengths.push_back(n);
  for (int i = 0; i < 30; ++i)
    lengths.push_back(std::uniform_int_distribution<std::size_t>(0, 300000)(random));
  for (const std::size_t length : lengths) {
    std::vector<std::uint8_t> bytes(length);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    const std::string expected = OpenSslHex(bytes);

    TDigestContext whole;
    DigestInit(whole);
    DigestUpdate(whole, bytes.data(), static_cast<std::uint32_t>(length));
    EXPECT_EQ(DigestToHex(DigestFinal(whole)), expected) << length;

    TDigestContext split;
    DigestInit(split);
    std::size_t done = 0;
    while (done < length) {
      const std::size_t piece =
          std::uniform_int_distribution<std::size_t>(1, 1000)(random) % (length - done + 1);
      DigestUpdate(split, bytes.data() + done, static_cast<std::uint32_t>(piece));
      done += piece;
    }
    EXPECT_EQ(DigestToHex(DigestFinal(split)), expected) << length;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, DigestKernelOpenSslTest,
                         testing::ValuesIn(KernelIndices()), KernelName);

}  // namespace
