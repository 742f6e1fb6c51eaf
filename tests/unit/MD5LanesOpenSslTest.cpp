// Every many-message kernel against libcrypto's MD5, an implementation of
// its own.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MD5LanesFixture.h"
#include "support/OpenSslMd5.h"

namespace {

// Digests each batch in the lanes of the forced kernel, then each message alone with OpenSslHex.
// One generator makes the batches and then draws the lengths of the runs fed to the lanes.
class LanesKernelOpenSslTest : public TForcedLanesKernel {};

TEST_P(LanesKernelOpenSslTest, AgreesOnEveryBatch) {
  std::mt19937 random(4096);
  for (const std::vector<TBytes>& batch : KernelBatches(Lanes(), random)) {
    const std::vector<std::string> hex = LanesHex(batch, random);
    // Bounded by the batch, not by Lanes(): idle lanes have no digest to compare.
    for (std::size_t i = 0; i < batch.size(); ++i)
      EXPECT_EQ(hex[i], OpenSslHex(batch[i])) << "lane " << i << ", " << batch[i].size()
                                              << " bytes among " << batch.size();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, LanesKernelOpenSslTest,
                         testing::ValuesIn(LanesKernelIndices()), LanesKernelName);

}  // namespace
