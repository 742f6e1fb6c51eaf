// Stand-ins for the kernels this CPU cannot run: the family's table and
// kernels built once more over plain-code intrinsics (tests/emulation),
// where the build has them.
#pragma once

#include <span>

#include "digest/MD5Kernels.h"

// The family's tables, each kernel this CPU cannot run replaced by its
// emulated build and taken as supported; empty in a build without the
// emulation.
std::span<const TDigestKernelInfo> StandInDigestKernels();
std::span<const TLanesKernelInfo> StandInLanesKernels();
