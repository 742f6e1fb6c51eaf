// Chooses among the kernels of the processor family's table
// (MD5KernelsX86.cpp or MD5KernelsGeneric.cpp, as the build picks).
#include "MD5Kernels.h"

namespace {

const TDigestKernelInfo& Fastest() {
  for (const TDigestKernelInfo& kernel : DigestKernels())
    if (kernel.Supported()) return kernel;
  return DigestKernels().back();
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
