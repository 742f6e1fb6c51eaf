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

// A lane's speed over the single-stream kernel's: one of sixteen AVX-512
// lanes runs at about 0.6, one of eight AVX2 lanes at about 0.5, one of 24
// at about 0.4, and in the 32-bit build, whose eight vector registers make
// the three groups spill, at about 0.23. Below the least number of streams,
// the inverse, a stream goes faster alone. The 32-bit build keeps the same
// order: there too AVX-512 runs three times the one group of AVX2, and
// three groups of AVX2 1.3 times the one.
#if defined(__x86_64__)
constexpr std::size_t kAvx2x24MinStreams = 3;
constexpr double kAvx2x24LaneSpeed = 0.4;
#else
constexpr std::size_t kAvx2x24MinStreams = 5;
constexpr double kAvx2x24LaneSpeed = 0.23;
#endif

constexpr TLanesKernelInfo kLanesKernels[] = {
    {"avx512x16", 16, 2, 0.6, DigestLanesAvx512, CpuHasAvx512F},
    {"avx2x24", 24, kAvx2x24MinStreams, kAvx2x24LaneSpeed, DigestLanesAvx2x24, CpuHasAvx2},
    {"avx2x8", 8, 3, 0.5, DigestLanesAvx2, CpuHasAvx2},
    {"single", 1, 1, 1, DigestLanesSingle, Always},
};

}  // namespace

std::span<const TDigestKernelInfo> DigestKernels() { return kKernels; }

std::span<const TLanesKernelInfo> LanesKernels() { return kLanesKernels; }
