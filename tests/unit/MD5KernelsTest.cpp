// Every digest kernel on the RFC suite, against each reference over many
// lengths and splits, and over many blocks in one call.
#include <gtest/gtest.h>

#include "MD5KernelsFixture.h"
#include "digest/MD5Kernels.h"

namespace {

class DigestKernelTest : public TForcedKernel {};

TEST_P(DigestKernelTest, TheKernelInUseIsTheOneForced) {
  EXPECT_STREQ(DigestKernel().Name, DigestKernels()[GetParam()].Name);
}

TEST_P(DigestKernelTest, RfcSuiteInOnePieceByteByByteAndInRandomSplits) {
  ExpectRfcSuiteInOnePieceByteByByteAndInRandomSplits();
}

class DigestKernelAgainstTest : public TForcedKernelAgainst {};

TEST_P(DigestKernelAgainstTest, AgreesOverLengthsAndSplits) {
  ExpectAgreesOverLengthsAndSplits(Reference());
}

// A build whose one kernel is the portable reference, and whose only
// reference it is, has no pair to run.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DigestKernelAgainstTest);
INSTANTIATE_TEST_SUITE_P(EveryKernel, DigestKernelAgainstTest,
                         TForcedKernelAgainst::AgainstEach(), TForcedKernelAgainst::AgainstName);

TEST_P(DigestKernelTest, OneCallOverManyBlocksEqualsOneCallPerBlock) {
  ExpectOneCallOverManyBlocksEqualsOneCallPerBlock();
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, DigestKernelTest, testing::ValuesIn(KernelIndices()),
                         KernelName);

TEST(DigestKernels, ThePortableKernelIsLastAndRunsAnywhere) {
  ASSERT_FALSE(DigestKernels().empty());
  const TDigestKernelInfo& last = DigestKernels().back();
  EXPECT_STREQ(last.Name, "portable");
  EXPECT_TRUE(last.Supported());
}

}  // namespace
