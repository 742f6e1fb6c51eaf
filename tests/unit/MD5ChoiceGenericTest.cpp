// The kernels chosen on a processor with no kernels of its own: the
// portable one for one message, and up to three of it side by side for many.
#include <gtest/gtest.h>

#include "digest/MD5Kernels.h"

namespace {

TEST(KernelChoice, OnlyThePortableKernelsRun) {
  EXPECT_STREQ(DigestKernel().Name, "portable");
  EXPECT_STREQ(LanesKernel().Name, "scalarx3");
  EXPECT_EQ(SpeedColumnHere().CpuKind, 0u);
}

}  // namespace
