// The kernels of a build for any processor without kernels of its own: the
// portable one alone.
#include "MD5Kernels.h"

namespace {

bool Always() { return true; }

constexpr TDigestKernelInfo kKernels[] = {
    {"portable", DigestCompressPortable, Always},
};

}  // namespace

std::span<const TDigestKernelInfo> DigestKernels() { return kKernels; }
