// What the processor, and the operating system's saving of its state, let
// the digest kernels use.
#pragma once

// AVX-512 Foundation and Vector Length extensions, with the operating system
// saving the opmask and full vector registers on a context switch.
bool CpuHasAvx512Vl();

// AVX-512 Foundation, with the same state saved.
bool CpuHasAvx512F();

// AVX2, with the operating system saving the full ymm registers.
bool CpuHasAvx2();
