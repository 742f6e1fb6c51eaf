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

}  // namespace

std::span<const TDigestKernelInfo> DigestKernels() { return kKernels; }
