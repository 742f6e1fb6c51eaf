// Stands in for the compiler's own header where a kernel is built for the
// tests over SIMDe, which gives the same intrinsics in plain code: the
// kernel's file then runs on a CPU without its instruction set.
#pragma once

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>
