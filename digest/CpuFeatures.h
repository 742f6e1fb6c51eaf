// What the processor, and the operating system's saving of its state, let
// the digest kernels use.
#pragma once

// AVX-512 Foundation and Vector Length extensions, with the operating system
// saving the opmask and full vector registers on a context switch.
bool CpuHasAvx512Vl();

// Whether the processor runs a chain of dependent AVX-512VL operations on one
// message faster than the portable kernel's scalar one: Intel's do. On AMD's
// Zen 4 and Zen 5 the single-message kernel ran at half the portable one's
// speed, in 64-bit and 32-bit builds alike (Zen 5: 471 against 964 MB/s,
// 486 against 997 under Wine).
bool CpuRunsAvx512VlChainsFast();

// AVX-512 Foundation, with the same state saved.
bool CpuHasAvx512F();

// AVX2, with the operating system saving the full ymm registers.
bool CpuHasAvx2();
