// The kernels chosen on x86, against the compiler's own look at the CPU
// (which, like ours, asks the operating system whether it saves the
// registers): the chooser must take only kernels the CPU runs, the widest
// of them for the lanes, and read the speeds of the kind of CPU it is.
#include <string_view>

#include <gtest/gtest.h>

#include "digest/CpuFeatures.h"
#include "digest/MD5Kernels.h"

namespace {

TEST(CpuFeatures, AgreeWithTheCompilersLook) {
  const bool avx512f = __builtin_cpu_supports("avx512f");
  EXPECT_EQ(CpuHasAvx512F(), avx512f);
  EXPECT_EQ(CpuHasAvx512Vl(), avx512f && __builtin_cpu_supports("avx512vl"));
  EXPECT_EQ(CpuHasAvx2(), static_cast<bool>(__builtin_cpu_supports("avx2")));
}

TEST(KernelChoice, TheSingleMessageKernelIsOneTheCpuRuns) {
  const std::string_view name = DigestKernel().Name;
  if (name == "avx512vl") EXPECT_TRUE(__builtin_cpu_supports("avx512vl"));
  else EXPECT_EQ(name, "portable");
}

TEST(KernelChoice, TheWidestManyMessageKernelTheCpuHasIsInUse) {
  const char* expected = __builtin_cpu_supports("avx512f") ? "avx512x48"
                         : __builtin_cpu_supports("avx2") ? "avx2x24"
                                                          : "scalarx3";
  EXPECT_STREQ(LanesKernel().Name, expected);
}

// The speeds read are those measured on a CPU whose best is AVX-512 where
// it has AVX-512, on one whose best is AVX2 elsewhere.
TEST(KernelChoice, TheSpeedsReadAreThoseOfThisKindOfCpu) {
  EXPECT_EQ(SpeedColumnHere().CpuKind, __builtin_cpu_supports("avx512f") ? 0u : 1u);
  EXPECT_EQ(SpeedColumnHere().Bits64, sizeof(void*) == 8);
}

}  // namespace
