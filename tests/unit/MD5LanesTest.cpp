// Every many-message kernel against each reference, and on the RFC suite.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MD5LanesFixture.h"
#include "digest/MD5Kernels.h"
#include "support/Md5Reference.h"

namespace {

// The fixture forces a kernel first, so Lanes() gives its width and the batches made from it fit.
// LanesHex runs them, and the digests are held against a reference or the RFC's. The later tests
// look at the choice of a kernel for a batch size and at the table itself.
class LanesKernelAgainstTest : public TForcedLanesKernelAgainst {};

TEST_P(LanesKernelAgainstTest, AgreesOnEveryBatch) {
  std::mt19937 random(1321);
  for (const std::vector<TBytes>& batch : KernelBatches(Lanes(), random)) {
    const std::vector<std::string> hex = LanesHex(batch, random);
    for (std::size_t i = 0; i < batch.size(); ++i)
      EXPECT_EQ(hex[i], Reference().Hex(batch[i])) << "lane " << i << ", " << batch[i].size()
                                                   << " bytes among " << batch.size();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, LanesKernelAgainstTest,
                         TForcedLanesKernelAgainst::AgainstEach(),
                         TForcedLanesKernelAgainst::AgainstName);

class LanesKernelTest : public TForcedLanesKernel {};

TEST_P(LanesKernelTest, RfcSuiteInEveryLane) {
  std::mt19937 random(16);
  for (const TRfcVector& vector : kRfcSuite) {
    const std::string text = vector.Message;
    // The same message in each lane leaves none idle, so a fault in a single lane shows as one
    // wrong digest.
    const std::vector<TBytes> batch(Lanes(), TBytes(text.begin(), text.end()));
    for (const std::string& hex : LanesHex(batch, random)) EXPECT_EQ(hex, vector.Hex) << text;
  }
}

// Whatever kernel is in use, a batch goes to one the CPU runs, that holds
// it, in lanes no slower than the kernel in use; or stays where it is.
TEST_P(LanesKernelTest, ABatchGoesToSupportedLanesThatHoldItAndRunNoSlower) {
  const TLanesKernelInfo& inUse = LanesKernel();
  // Goes past what the kernel in use holds: with 24 lanes the sizes run from 0 to 49.
  for (std::size_t streams = 0; streams <= 2 * inUse.Lanes + 1; ++streams) {
    const TLanesKernelInfo& kernel = LanesKernelFor(streams);
    EXPECT_TRUE(kernel.Supported()) << kernel.Name;
    // Staying put is allowed at any size, even for more streams than there are lanes, so the
    // checks below apply only to a switch.
    if (&kernel == &inUse) continue;
    EXPECT_GE(kernel.Lanes, streams) << kernel.Name;
    EXPECT_GT(kernel.LaneSpeed, inUse.LaneSpeed) << kernel.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, LanesKernelTest, testing::ValuesIn(LanesKernelIndices()),
                         LanesKernelName);

// LanesHex fills an array of kMaxLanes block pointers, one for each lane of the kernel, so a wider
// kernel would write past its end.
TEST(LanesKernels, TheLastHasOneLaneAndRunsAnywhere) {
  ASSERT_FALSE(LanesKernels().empty());
  EXPECT_EQ(LanesKernels().back().Lanes, 1u);
  EXPECT_TRUE(LanesKernels().back().Supported());
  for (const TLanesKernelInfo& kernel : LanesKernels()) EXPECT_LE(kernel.Lanes, kMaxLanes);
}

}  // namespace
