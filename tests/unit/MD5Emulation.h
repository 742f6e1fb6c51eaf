// Stand-ins for the kernels this CPU cannot run: the emulated build of
// their files (tests/emulation), where the build has one.
#pragma once

#include <span>

#include "digest/MD5Kernels.h"

// The built-in kernels, those this CPU cannot run replaced by their
// emulation and taken as supported; empty in a build without it.
std::span<const TDigestKernelInfo> EmulatedDigestKernels();
std::span<const TLanesKernelInfo> EmulatedLanesKernels();
