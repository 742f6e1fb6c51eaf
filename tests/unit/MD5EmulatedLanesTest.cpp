// The AVX-512 lanes kernels once more, their own file built over an
// emulation of the instruction set (tests/emulation): the same checks as
// every kernel's, on any x86 CPU, so that a machine without AVX-512 still
// tests their code.
#include <span>

#include <gtest/gtest.h>

#include "MD5LanesFixture.h"
#include "digest/MD5Kernels.h"

// The emulated build of digest/MD5LanesAvx512.cpp, its kernels renamed.
void EmulatedDigestLanesAvx512(TLaneStates& states, const std::uint8_t* const* blocks,
                               std::size_t blockCount);
void EmulatedDigestLanesAvx512x32(TLaneStates& states, const std::uint8_t* const* blocks,
                                  std::size_t blockCount);
void EmulatedDigestLanesAvx512x48(TLaneStates& states, const std::uint8_t* const* blocks,
                                  std::size_t blockCount);

namespace {

bool Always() { return true; }

// Only the names, lanes and kernels matter here: nothing chooses among them.
std::span<const TLanesKernelInfo> EmulatedLanesKernels() {
  static constexpr TLanesKernelInfo kKernels[] = {
      {"avx512x48", 48, 1, 1, EmulatedDigestLanesAvx512x48, Always},
      {"avx512x32", 32, 1, 1, EmulatedDigestLanesAvx512x32, Always},
      {"avx512x16", 16, 1, 1, EmulatedDigestLanesAvx512, Always},
  };
  return kKernels;
}

using TEmulated = TForcedFrom<TLanesKernelInfo, EmulatedLanesKernels, LanesKernel,
                              UseLanesKernel>;

class EmulatedLanesTest : public TEmulated {};

// Against one reference: the emulation is slow, and the kernels' checks
// against each reference run wherever the CPU has AVX-512.
TEST_P(EmulatedLanesTest, AgreesOnEveryBatch) { ExpectAgreesOnEveryBatch(Md5References().back()); }

TEST_P(EmulatedLanesTest, RfcSuiteInEveryLane) { ExpectRfcSuiteInEveryLane(); }

INSTANTIATE_TEST_SUITE_P(Emulated, EmulatedLanesTest, testing::ValuesIn(TEmulated::Indices()),
                         TEmulated::Name);

}  // namespace
