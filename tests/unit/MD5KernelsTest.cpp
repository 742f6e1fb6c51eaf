// Every digest kernel on the RFC suite, against each reference over many
// lengths and splits, and over many blocks in one call.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MD5KernelsFixture.h"
#include "digest/MD5.h"
#include "digest/MD5Kernels.h"
#include "support/Md5Reference.h"

namespace {

class DigestKernelTest : public TForcedKernel {};

TEST_P(DigestKernelTest, TheKernelInUseIsTheOneForced) {
  EXPECT_STREQ(DigestKernel().Name, DigestKernels()[GetParam()].Name);
}

TEST_P(DigestKernelTest, RfcSuiteInOnePieceByteByByteAndInRandomSplits) {
  std::mt19937 random(1321);
  for (const TRfcVector& vector : kRfcSuite) {
    const std::string message = vector.Message;
    EXPECT_EQ(HexOf(message.data(), message.size()), vector.Hex) << message;
    EXPECT_EQ(BytewiseHex(message.data(), message.size()), vector.Hex) << message;
    for (int round = 0; round < 20; ++round)
      EXPECT_EQ(SplitHex(message.data(), message.size(), random, message.size()), vector.Hex)
          << message;
  }
}

class DigestKernelAgainstTest : public TForcedKernelAgainst {};

// Every length up to four blocks, random lengths, and splits that leave
// the whole blocks of one call at any offset of the caller's bytes.
TEST_P(DigestKernelAgainstTest, AgreesOverLengthsAndSplits) {
  std::mt19937 random(64);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 256; ++n) lengths.push_back(n);
  for (int i = 0; i < 30; ++i)
    lengths.push_back(std::uniform_int_distribution<std::size_t>(0, 300000)(random));
  for (const std::size_t length : lengths) {
    const std::vector<std::uint8_t> bytes = RandomBytes(random, length);
    const std::string expected = Reference().Hex(bytes);
    EXPECT_EQ(HexOf(bytes.data(), bytes.size()), expected) << length;
    EXPECT_EQ(SplitHex(bytes.data(), bytes.size(), random, 1000), expected) << length;
  }
}

// A build whose one kernel is the portable reference, and whose only
// reference it is, has no pair to run.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DigestKernelAgainstTest);
INSTANTIATE_TEST_SUITE_P(EveryKernel, DigestKernelAgainstTest,
                         TForcedKernelAgainst::AgainstEach(), TForcedKernelAgainst::AgainstName);

// Many blocks in one call fold in exactly as one call per block does.
TEST_P(DigestKernelTest, OneCallOverManyBlocksEqualsOneCallPerBlock) {
  std::mt19937 random(4096);
  const std::vector<std::uint8_t> bytes = RandomBytes(random, 64 * 37 + 1);
  const std::uint8_t* unaligned = bytes.data() + 1;
  std::uint32_t together[4] = {1, 2, 3, 4};
  std::uint32_t apart[4] = {1, 2, 3, 4};
  std::uint32_t reference[4] = {1, 2, 3, 4};
  DigestCompress(together, unaligned, 37);
  for (std::size_t i = 0; i < 37; ++i) {
    DigestCompress(apart, unaligned + 64 * i, 1);
    md5_kernels::CompressPortable(reference, unaligned + 64 * i, 1);
  }
  EXPECT_EQ(std::vector<std::uint32_t>(together, together + 4),
            std::vector<std::uint32_t>(apart, apart + 4));
  EXPECT_EQ(std::vector<std::uint32_t>(together, together + 4),
            std::vector<std::uint32_t>(reference, reference + 4));
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, DigestKernelTest, testing::ValuesIn(KernelIndices()),
                         KernelName);

// PortableHex and the skip above take back() for the portable kernel, so the order of the table
// matters. The assertion comes first because back() on an empty span is undefined.
TEST(DigestKernels, ThePortableKernelIsLastAndRunsAnywhere) {
  ASSERT_FALSE(DigestKernels().empty());
  const TDigestKernelInfo& last = DigestKernels().back();
  EXPECT_STREQ(last.Name, "portable");
  EXPECT_TRUE(last.Supported());
}

}  // namespace
