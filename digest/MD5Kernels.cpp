#include "MD5Kernels.h"

#include "CpuFeatures.h"

namespace {

bool Always() { return true; }

constexpr TDigestKernelInfo kKernels[] = {
    {"avx512vl", DigestCompressAvx512, CpuHasAvx512Vl},
    {"portable", DigestCompressPortable, Always},
};

// Below the least number of streams, a stream goes faster alone: one of
// sixteen AVX-512 lanes runs at about 0.6 of the single-stream kernel, one
// of eight AVX2 lanes at about 0.45.
constexpr TLanesKernelInfo kLanesKernels[] = {
    {"avx512x16", 16, 2, DigestLanesAvx512, CpuHasAvx512F},
    {"avx2x8", 8, 3, DigestLanesAvx2, CpuHasAvx2},
    {"single", 1, 1, DigestLanesSingle, Always},
};

template <class Kernel, std::size_t N>
const Kernel& Fastest(const Kernel (&kernels)[N]) {
  for (const Kernel& kernel : kernels)
    if (kernel.Supported()) return kernel;
  return kernels[N - 1];
}

void ChooseAndCompress(std::uint32_t state[4], const std::uint8_t* blocks,
                       std::size_t blockCount);

// Starts at the chooser, so the CPU is asked once, on first use, and no
// later call pays for a check.
const TDigestKernelInfo* gKernel = nullptr;
TDigestKernel gCompress = ChooseAndCompress;
const TLanesKernelInfo* gLanesKernel = nullptr;

void ChooseAndCompress(std::uint32_t state[4], const std::uint8_t* blocks,
                       std::size_t blockCount) {
  DigestKernel().Compress(state, blocks, blockCount);
}

}  // namespace

std::span<const TDigestKernelInfo> DigestKernels() { return kKernels; }

const TDigestKernelInfo& DigestKernel() {
  if (gKernel == nullptr) UseDigestKernel(Fastest(kKernels));
  return *gKernel;
}

void UseDigestKernel(const TDigestKernelInfo& kernel) {
  gKernel = &kernel;
  gCompress = kernel.Compress;
}

void DigestCompress(std::uint32_t state[4], const std::uint8_t* blocks,
                    std::size_t blockCount) {
  gCompress(state, blocks, blockCount);
}

std::span<const TLanesKernelInfo> LanesKernels() { return kLanesKernels; }

const TLanesKernelInfo& LanesKernel() {
  if (gLanesKernel == nullptr) gLanesKernel = &Fastest(kLanesKernels);
  return *gLanesKernel;
}

void UseLanesKernel(const TLanesKernelInfo& kernel) { gLanesKernel = &kernel; }

void DigestLanesSingle(TLaneStates& states, const std::uint8_t* const* blocks,
                       std::size_t blockCount) {
  std::uint32_t state[4] = {states.Word[0][0], states.Word[1][0], states.Word[2][0],
                            states.Word[3][0]};
  DigestCompress(state, blocks[0], blockCount);
  for (int w = 0; w < 4; ++w) states.Word[w][0] = state[w];
}
