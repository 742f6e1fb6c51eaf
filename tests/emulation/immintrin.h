// A test seam: stands in for the compiler's own header where the tests
// build the family's kernels once more over SIMDe, which gives the same
// intrinsics in plain code, so that each kernel's file runs on a CPU
// without its instruction set (tests/CMakeLists.txt puts this folder
// first on those files' include path; digest/MD5Pin.h is the other side
// of the same seam).
#pragma once

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>
