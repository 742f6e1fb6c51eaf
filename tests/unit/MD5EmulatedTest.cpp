// The AVX-512 kernels once more, their files built over an emulation of the
// instruction set (tests/emulation): the same checks as every kernel's, on
// any x86 CPU, so that a machine without AVX-512 still tests their code.
#include <span>

#include <gtest/gtest.h>

#include "MD5KernelsFixture.h"
#include "MD5LanesFixture.h"
#include "digest/MD5Kernels.h"

// The emulated builds of digest/MD5TransformAvx512.cpp and
// digest/MD5LanesAvx512.cpp, their kernels renamed.
void EmulatedDigestCompressAvx512(std::uint32_t state[4], const std::uint8_t* blocks,
                                  std::size_t blockCount);
void EmulatedDigestLanesAvx512(TLaneStates& states, const std::uint8_t* const* blocks,
                               std::size_t blockCount);
void EmulatedDigestLanesAvx512x32(TLaneStates& states, const std::uint8_t* const* blocks,
                                  std::size_t blockCount);
void EmulatedDigestLanesAvx512x48(TLaneStates& states, const std::uint8_t* const* blocks,
                                  std::size_t blockCount);

namespace {

bool Always() { return true; }

// Only the names, lanes and kernels matter here: nothing chooses among them.
std::span<const TDigestKernelInfo> EmulatedKernels() {
  static constexpr TDigestKernelInfo kKernels[] = {
      {"avx512vl", EmulatedDigestCompressAvx512, Always, Always},
  };
  return kKernels;
}

std::span<const TLanesKernelInfo> EmulatedLanesKernels() {
  static constexpr TLanesKernelInfo kKernels[] = {
      {"avx512x48", 48, 1, 1, EmulatedDigestLanesAvx512x48, Always},
      {"avx512x32", 32, 1, 1, EmulatedDigestLanesAvx512x32, Always},
      {"avx512x16", 16, 1, 1, EmulatedDigestLanesAvx512, Always},
  };
  return kKernels;
}

// Against one reference: the emulation is slow, and the kernels' checks
// against each reference run wherever the CPU has AVX-512.
const TMd5Reference& OneReference() { return Md5References().back(); }

using TEmulated = TForcedFrom<TDigestKernelInfo, EmulatedKernels, DigestKernel, UseDigestKernel>;

class EmulatedKernelTest : public TEmulated {};

TEST_P(EmulatedKernelTest, RfcSuiteInOnePieceByteByByteAndInRandomSplits) {
  ExpectRfcSuiteInOnePieceByteByByteAndInRandomSplits();
}

TEST_P(EmulatedKernelTest, AgreesOverLengthsAndSplits) {
  ExpectAgreesOverLengthsAndSplits(OneReference());
}

TEST_P(EmulatedKernelTest, OneCallOverManyBlocksEqualsOneCallPerBlock) {
  ExpectOneCallOverManyBlocksEqualsOneCallPerBlock();
}

INSTANTIATE_TEST_SUITE_P(Emulated, EmulatedKernelTest, testing::ValuesIn(TEmulated::Indices()),
                         TEmulated::Name);

using TEmulatedLanes =
    TForcedFrom<TLanesKernelInfo, EmulatedLanesKernels, LanesKernel, UseLanesKernel>;

class EmulatedLanesTest : public TEmulatedLanes {};

TEST_P(EmulatedLanesTest, AgreesOnEveryBatch) { ExpectAgreesOnEveryBatch(OneReference()); }

TEST_P(EmulatedLanesTest, RfcSuiteInEveryLane) { ExpectRfcSuiteInEveryLane(); }

INSTANTIATE_TEST_SUITE_P(Emulated, EmulatedLanesTest,
                         testing::ValuesIn(TEmulatedLanes::Indices()), TEmulatedLanes::Name);

}  // namespace
