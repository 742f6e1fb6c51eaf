// The kernels chosen on a processor with no kernels of its own: the
// portable one for one message, and one message at a time for many.
#include <gtest/gtest.h>

#include "digest/MD5Kernels.h"

namespace {

TEST(KernelChoice, OnlyThePortableKernelsRun) {
  EXPECT_STREQ(DigestKernel().Name, "portable");
  EXPECT_STREQ(LanesKernel().Name, "single");
}

}  // namespace
