#include "MD5Kernels.h"

#include "CpuFeatures.h"

namespace {

bool Always() { return true; }

constexpr TDigestKernelInfo kKernels[] = {
    {"avx512vl", DigestCompressAvx512, CpuHasAvx512Vl},
    {"portable", DigestCompressPortable, Always},
};

const TDigestKernelInfo& Fastest() {
  for (const TDigestKernelInfo& kernel : kKernels)
    if (kernel.Supported()) return kernel;
  return kKernels[std::size(kKernels) - 1];
}

void ChooseAndCompress(std::uint32_t state[4], const std::uint8_t* blocks,
                       std::size_t blockCount);

// Starts at the chooser, so the CPU is asked once, on first use, and no
// later call pays for a check.
const TDigestKernelInfo* gKernel = nullptr;
TDigestKernel gCompress = ChooseAndCompress;

void ChooseAndCompress(std::uint32_t state[4], const std::uint8_t* blocks,
                       std::size_t blockCount) {
  DigestKernel().Compress(state, blocks, blockCount);
}

}  // namespace

std::span<const TDigestKernelInfo> DigestKernels() { return kKernels; }

const TDigestKernelInfo& DigestKernel() {
  if (gKernel == nullptr) UseDigestKernel(Fastest());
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
