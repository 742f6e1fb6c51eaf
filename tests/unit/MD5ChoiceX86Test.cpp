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

}  // namespace
