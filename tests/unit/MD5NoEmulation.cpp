// A build without the emulation: its family has no vector kernels, so every
// kernel runs here.
#include "MD5Emulation.h"

std::span<const TDigestKernelInfo> StandInDigestKernels() { return {}; }

std::span<const TLanesKernelInfo> StandInLanesKernels() { return {}; }
