// A build without the emulation: kernels this CPU cannot run are skipped.
#include "MD5Emulation.h"

std::span<const TDigestKernelInfo> EmulatedDigestKernels() { return {}; }

std::span<const TLanesKernelInfo> EmulatedLanesKernels() { return {}; }
