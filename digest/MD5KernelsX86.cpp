// The kernels of an x86 or x86-64 build, fastest first; the build takes this
// table on those processors only, since its kernels and their CPU probe
// exist nowhere else.
#include "CpuFeatures.h"
#include "MD5Kernels.h"

namespace {

bool Always() { return true; }

constexpr TDigestKernelInfo kKernels[] = {
    {"avx512vl", DigestCompressAvx512, CpuHasAvx512Vl},
    {"portable", DigestCompressPortable, Always},
};

// Below the least number of streams, a stream goes faster alone: one of
// sixteen AVX-512 lanes runs at about 0.6 of the single-stream kernel, one
// of 24 AVX2 lanes at about 0.4, and in the 32-bit build, whose eight vector
// registers make the three groups spill, at about 0.23. The 32-bit build
// keeps the same order: there too AVX-512 runs three times the one group of
// AVX2, and three groups of AVX2 1.3 times the one.
#if defined(__x86_64__)
constexpr std::size_t kAvx2MinStreams = 3;
#else
constexpr std::size_t kAvx2MinStreams = 5;
#endif

constexpr TLanesKernelInfo kLanesKernels[] = {
    {"avx512x16", 16, 2, DigestLanesAvx512, CpuHasAvx512F},
    {"avx2x24", 24, kAvx2MinStreams, DigestLanesAvx2x24, CpuHasAvx2},
    {"avx2x8", 8, 3, DigestLanesAvx2, CpuHasAvx2},
    {"single", 1, 1, DigestLanesSingle, Always},
};

}  // namespace

std::span<const TDigestKernelInfo> DigestKernels() { return kKernels; }

std::span<const TLanesKernelInfo> LanesKernels() { return kLanesKernels; }
