// The kernels of an x86 or x86-64 build; the build takes this table on
// those processors only, since its kernels and their CPU probe exist
// nowhere else.
#include "CpuFeatures.h"
#include "MD5Kernels.h"

namespace {

bool Always() { return true; }

constexpr TDigestKernelInfo kKernels[] = {
    {"avx512vl", md5_kernels::CompressAvx512, CpuHasAvx512Vl, CpuRunsAvx512VlChainsFast},
    {"portable", md5_kernels::CompressPortable, Always, Always},
};

// Each kernel's speed in MB/s over all its lanes on 1 MiB runs (the bench's
// digest timer, pinned), in the 64-bit build and in the 32-bit one under
// Wine: first on a CPU whose best is AVX-512 (an AMD EPYC Zen 5), then on
// one whose best is AVX2 (an AMD EPYC Zen 3, whose scalar streams were not
// measured: theirs are the Zen 5's ratios to its portable kernel, applied
// to the Zen 3's). Widest first. The 32-bit build has eight vector
// registers, where three groups spill and run no faster than two (11,230
// and 11,198 MB/s: given as equal, so that the fewer files are held open),
// and seven general ones, where three scalar streams spill.
constexpr TLanesSpeed kCannot{0, 0};
constexpr TLanesKernelInfo kLanesKernels[] = {
    {"avx512x48", 48, md5_kernels::LanesAvx512x48, CpuHasAvx512F, {{22202, 11200}, kCannot}},
    {"avx512x32", 32, md5_kernels::LanesAvx512x32, CpuHasAvx512F, {{16522, 11200}, kCannot}},
    {"avx512x16", 16, md5_kernels::LanesAvx512, CpuHasAvx512F, {{8495, 8689}, kCannot}},
    {"avx2x24", 24, md5_kernels::LanesAvx2x24, CpuHasAvx2, {{8297, 6458}, {8400, 5300}}},
    {"avx2x16", 16, md5_kernels::LanesAvx2x16, CpuHasAvx2, {{6011, 5077}, {7000, 4600}}},
    {"avx2x8", 8, md5_kernels::LanesAvx2, CpuHasAvx2, {{3061, 3145}, {4000, 3800}}},
    {"scalarx3", 3, md5_kernels::LanesScalarX3, Always, {{2571, 2027}, {1894, 1423}}},
    {"scalarx2", 2, md5_kernels::LanesScalarX2, Always, {{1925, 1941}, {1418, 1363}}},
    {"single", 1, md5_kernels::LanesSingle, Always, {{964, 997}, {710, 700}}},
};

}  // namespace

std::span<const TDigestKernelInfo> md5_kernels::DigestTable() { return kKernels; }

std::span<const TLanesKernelInfo> md5_kernels::LanesTable() { return kLanesKernels; }
