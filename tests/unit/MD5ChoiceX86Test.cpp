// The kernels chosen on x86, against the compiler's own look at the CPU
// (which, like ours, asks the operating system whether it saves the
// registers): the chooser must pick the fastest kernel the CPU runs, and
// none it cannot.
#include <string_view>

#include <gtest/gtest.h>

#include "digest/MD5Kernels.h"

namespace {

// Only Intel's run AVX-512VL's single-message kernel faster than the
// portable one.
TEST(KernelChoice, SingleMessageKernelIsAvx512VlExactlyOnAnIntelCpuThatHasIt) {
  const bool avx512vl = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
  EXPECT_STREQ(DigestKernel().Name,
               avx512vl && __builtin_cpu_is("intel") ? "avx512vl" : "portable");
}

TEST(KernelChoice, ManyMessageKernelIsTheFastestTheCpuHas) {
  const char* expected = __builtin_cpu_supports("avx512f") ? "avx512x48"
                         : __builtin_cpu_supports("avx2") ? "avx2x24"
                                                          : "single";
  EXPECT_STREQ(LanesKernel().Name, expected);
}

// A batch goes to the fewest groups that hold it, whose lanes each run
// faster; one file goes alone; AVX-512's lanes outrun AVX2's.
TEST(KernelChoice, ABatchGoesToTheFewerFasterLanesItFits) {
  struct TCase {
    std::size_t Streams;
    const char* Avx512;
    const char* Avx2;
  };
  const TCase cases[] = {
      {100, "avx512x48", "avx2x24"}, {33, "avx512x48", "avx2x24"}, {32, "avx512x32", "avx2x24"},
      {17, "avx512x32", "avx2x24"},  {16, "avx512x16", "avx2x16"}, {9, "avx512x16", "avx2x16"},
      {8, "avx512x16", "avx2x8"},    {2, "avx512x16", "avx2x8"},
  };
  for (const TCase& c : cases) {
    if (__builtin_cpu_supports("avx512f")) EXPECT_STREQ(LanesKernelFor(c.Streams).Name, c.Avx512);
    else if (__builtin_cpu_supports("avx2")) EXPECT_STREQ(LanesKernelFor(c.Streams).Name, c.Avx2);
  }
  EXPECT_STREQ(LanesKernelFor(1).Name, "single");

  // Both kinds of CPU's choices, on whatever CPU runs the test.
  const std::span<const TLanesKernelInfo> table = LanesKernels();
  const auto from = [&table](std::string_view name) {
    std::size_t i = 0;
    while (table[i].Name != name) ++i;
    return table.subspan(i);
  };
  const auto all = [](const TLanesKernelInfo&) { return true; };
  const auto noAvx512 = [](const TLanesKernelInfo& kernel) {
    return std::string_view(kernel.Name).substr(0, 6) != "avx512";
  };
  for (const TCase& c : cases) {
    EXPECT_STREQ(LanesKernelAmong(c.Streams, from("avx512x48"), all).Name, c.Avx512) << c.Streams;
    EXPECT_STREQ(LanesKernelAmong(c.Streams, from("avx2x24"), noAvx512).Name, c.Avx2) << c.Streams;
  }
  EXPECT_STREQ(LanesKernelAmong(1, from("avx512x48"), all).Name, "single");
  EXPECT_STREQ(LanesKernelAmong(1, from("avx2x24"), noAvx512).Name, "single");
}

}  // namespace
