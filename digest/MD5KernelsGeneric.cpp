// The kernels of a build for any processor without kernels of its own: the
// portable one alone, and for many messages one lane through it.
#include "MD5Kernels.h"

namespace {

bool Always() { return true; }

constexpr TDigestKernelInfo kKernels[] = {
    {"portable", DigestCompressPortable, Always, Always},
};

constexpr TLanesKernelInfo kLanesKernels[] = {
    {"single", 1, 1, 1, DigestLanesSingle, Always},
};

}  // namespace

std::span<const TDigestKernelInfo> BuiltInDigestKernels() { return kKernels; }

std::span<const TLanesKernelInfo> BuiltInLanesKernels() { return kLanesKernels; }
