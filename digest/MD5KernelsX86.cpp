// The kernels of an x86 or x86-64 build, fastest first; the build takes this
// table on those processors only, since its kernels and their CPU probe
// exist nowhere else.
#include "CpuFeatures.h"
#include "MD5Kernels.h"

namespace {

bool Always() { return true; }

constexpr TDigestKernelInfo kKernels[] = {
    {"avx512vl", DigestCompressAvx512, CpuHasAvx512Vl, CpuRunsAvx512VlChainsFast},
    {"portable", DigestCompressPortable, Always, Always},
};

// Lanes, the least number of streams for which the lanes beat the
// single-stream kernel, and a lane's speed over the portable kernel's, all
// measured on one AMD Zen 4; the order of the speeds held on a Zen 3 and an
// Intel Xeon too.
// The 32-bit build has eight vector registers, where the groups spill: it
// gains less from each group, and needs more streams to gain at all.
#if defined(__x86_64__)
constexpr TLanesKernelInfo kLanesKernels[] = {
    {"avx512x48", 48, 3, 0.39, DigestLanesAvx512x48, CpuHasAvx512F},
    {"avx512x32", 32, 3, 0.43, DigestLanesAvx512x32, CpuHasAvx512F},
    {"avx512x16", 16, 2, 0.44, DigestLanesAvx512, CpuHasAvx512F},
    {"avx2x24", 24, 3, 0.28, DigestLanesAvx2x24, CpuHasAvx2},
    {"avx2x16", 16, 3, 0.3, DigestLanesAvx2x16, CpuHasAvx2},
    {"avx2x8", 8, 3, 0.31, DigestLanesAvx2, CpuHasAvx2},
    {"single", 1, 1, 1, DigestLanesSingle, Always},
};
#else
constexpr TLanesKernelInfo kLanesKernels[] = {
    {"avx512x48", 48, 5, 0.21, DigestLanesAvx512x48, CpuHasAvx512F},
    {"avx512x32", 32, 4, 0.3, DigestLanesAvx512x32, CpuHasAvx512F},
    {"avx512x16", 16, 3, 0.43, DigestLanesAvx512, CpuHasAvx512F},
    {"avx2x24", 24, 5, 0.22, DigestLanesAvx2x24, CpuHasAvx2},
    {"avx2x16", 16, 5, 0.24, DigestLanesAvx2x16, CpuHasAvx2},
    {"avx2x8", 8, 4, 0.31, DigestLanesAvx2, CpuHasAvx2},
    {"single", 1, 1, 1, DigestLanesSingle, Always},
};
#endif

}  // namespace

std::span<const TDigestKernelInfo> BuiltInDigestKernels() { return kKernels; }

std::span<const TLanesKernelInfo> BuiltInLanesKernels() { return kLanesKernels; }
