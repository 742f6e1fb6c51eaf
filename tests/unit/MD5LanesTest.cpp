// Every many-message kernel against each reference, and on the RFC suite.
#include <algorithm>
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

// Whatever kernel is in use, a batch goes to one the CPU runs, the kernel
// in use or one after it, and no such kernel would finish it sooner by the
// speeds of this kind of CPU: whole rounds of its lanes, then the streams
// left in one more round or alone on the last kernel, whichever is sooner.
TEST_P(LanesKernelTest, ABatchGoesToTheSupportedKernelThatFinishesItSoonest) {
  const std::span<const TLanesKernelInfo> table = LanesKernels();
  const TLanesKernelInfo& inUse = LanesKernel();
  const std::size_t from = static_cast<std::size_t>(std::find_if(table.begin(), table.end(),
                                                    [&](const auto& k) { return &k == &inUse; }) -
                                                    table.begin());
  ASSERT_LT(from, table.size());
  const TSpeedColumn column = SpeedColumnHere();
  const auto rate = [&column](const TLanesKernelInfo& kernel) {
    const TLanesSpeed& speed = kernel.Speed[column.CpuKind];
    return static_cast<double>(column.Bits64 ? speed.Bits64 : speed.Bits32);
  };
  const auto time = [&](const TLanesKernelInfo& kernel, std::size_t streams) {
    const double round = static_cast<double>(kernel.Lanes) / rate(kernel);
    const double left = static_cast<double>(streams % kernel.Lanes);
    return static_cast<double>(streams / kernel.Lanes) * round +
           (left == 0 ? 0 : std::min(round, left / rate(table.back())));
  };
  for (std::size_t streams = 1; streams <= 2 * kMaxLanes + 1; ++streams) {
    const TLanesKernelInfo& kernel = LanesKernelFor(streams);
    EXPECT_TRUE(kernel.Supported()) << kernel.Name;
    const auto at = static_cast<std::size_t>(&kernel - table.data());
    ASSERT_TRUE(at >= from && at < table.size()) << kernel.Name << " for " << streams;
    for (const TLanesKernelInfo& other : table.subspan(from))
      if (other.Supported() && rate(other) > 0)
        EXPECT_LE(time(kernel, streams), time(other, streams) * (1 + 1e-9))
            << streams << " streams: " << kernel.Name << " where " << other.Name;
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
