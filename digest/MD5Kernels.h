// The MD5 compression kernels: the portable reference and the faster ones a
// CPU may offer. One is chosen once, on first use, for the whole process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Folds blockCount consecutive 64-byte blocks into state.
using TDigestKernel = void (*)(std::uint32_t state[4], const std::uint8_t* blocks,
                               std::size_t blockCount);

struct TDigestKernelInfo {
  const char* Name;
  TDigestKernel Compress;
  bool (*Supported)();
};

// Every kernel built in, fastest first; the last, portable one runs anywhere.
// Each processor family lists them in a file of its own (MD5KernelsX86.cpp,
// MD5KernelsGeneric.cpp), and the build compiles the one for its target.
std::span<const TDigestKernelInfo> DigestKernels();

// The kernel in use: the first one the CPU supports, unless one was forced.
const TDigestKernelInfo& DigestKernel();

// Uses the given kernel from now on; for tests and benchmarks, which must
// pass only kernels that the CPU supports.
void UseDigestKernel(const TDigestKernelInfo& kernel);

// Compresses through the kernel in use.
void DigestCompress(std::uint32_t state[4], const std::uint8_t* blocks,
                    std::size_t blockCount);

// The kernels themselves; all but the portable one exist only in the builds
// for their processor family.
void DigestCompressPortable(std::uint32_t state[4], const std::uint8_t* blocks,
                            std::size_t blockCount);
void DigestCompressAvx512(std::uint32_t state[4], const std::uint8_t* blocks,
                          std::size_t blockCount);
