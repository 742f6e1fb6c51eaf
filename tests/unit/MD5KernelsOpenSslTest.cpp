// Each kernel against libcrypto's MD5, an implementation of its own.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MD5KernelsFixture.h"
#include "digest/MD5.h"
#include "support/Md5Reference.h"
#include "support/OpenSslMd5.h"

namespace {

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

    EXPECT_EQ(HexOf(bytes.data(), bytes.size()), expected) << length;
    EXPECT_EQ(SplitHex(bytes.data(), bytes.size(), random, 1000), expected) << length;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, DigestKernelOpenSslTest,
                         testing::ValuesIn(KernelIndices()), KernelName);

}  // namespace
