// The kernels of a build for any processor without vector kernels of its
// own: the portable one, and for many messages two or three of it side by
// side, or one lane through it.
#include "MD5Kernels.h"

namespace {

bool Always() { return true; }

constexpr TDigestKernelInfo kKernels[] = {
    {"portable", md5_kernels::CompressPortable, Always, Always},
};

// One kind of CPU. Speeds in MB/s over all lanes, 64-bit then 32-bit: no
// such CPU was at hand, so these are the same code's on an AMD EPYC Zen 5
// (x86-64), whose ratios a core with as many scalar units keeps.
constexpr TLanesKernelInfo kLanesKernels[] = {
    {"scalarx3", 3, md5_kernels::LanesScalarX3, Always, {{2571, 2027}, {}}},
    {"scalarx2", 2, md5_kernels::LanesScalarX2, Always, {{1925, 1941}, {}}},
    {"single", 1, md5_kernels::LanesSingle, Always, {{964, 997}, {}}},
};

}  // namespace

std::span<const TDigestKernelInfo> md5_kernels::DigestTable() { return kKernels; }

std::span<const TLanesKernelInfo> md5_kernels::LanesTable() { return kLanesKernels; }
