// The kernels chosen on x86, against the compiler's own look at the CPU
// (which, like ours, asks the operating system whether it saves the
// registers): the chooser must pick the fastest kernel the CPU runs, and
// none it cannot.
#include <gtest/gtest.h>

#include "digest/MD5Kernels.h"

namespace {

TEST(KernelChoice, SingleMessageKernelIsAvx512VlExactlyWhenTheCpuHasIt) {
  const bool avx512vl = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
  EXPECT_STREQ(DigestKernel().Name, avx512vl ? "avx512vl" : "portable");
}

TEST(KernelChoice, ManyMessageKernelIsTheFastestTheCpuHas) {
  const char* expected = __builtin_cpu_supports("avx512f") ? "avx512x16"
                         : __builtin_cpu_supports("avx2") ? "avx2x24"
                                                          : "single";
  EXPECT_STREQ(LanesKernel().Name, expected);
}

// A batch of eight fits the eight lanes of AVX2 that each run faster than
// one of 24; one file goes alone; AVX-512's lanes outrun both.
TEST(KernelChoice, ABatchGoesToTheFewerFasterLanesItFits) {
  if (__builtin_cpu_supports("avx512f")) {
    EXPECT_STREQ(LanesKernelFor(2).Name, "avx512x16");
    EXPECT_STREQ(LanesKernelFor(40).Name, "avx512x16");
  } else if (__builtin_cpu_supports("avx2")) {
    EXPECT_STREQ(LanesKernelFor(40).Name, "avx2x24");
    EXPECT_STREQ(LanesKernelFor(9).Name, "avx2x24");
    EXPECT_STREQ(LanesKernelFor(8).Name, "avx2x8");
    EXPECT_STREQ(LanesKernelFor(2).Name, "avx2x8");
  }
  EXPECT_STREQ(LanesKernelFor(1).Name, "single");
}

}  // namespace
