// What the digest benchmarks measure: DigestUpdate on a running context, one
// input of a given size per iteration, and the sizes measured.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "digest/MD5.h"

inline constexpr std::size_t kInputSizes[] = {64, 4096, 16384, 1 << 20};

// A patterned input, the same for every kernel and for OpenSSL.
inline std::vector<std::uint8_t> BenchInput(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return bytes;
}

// Keeps the compiler from dropping work whose result nobody reads.
inline void KeepState(const TDigestContext& context) {
  __asm__ __volatile__("" : : "r"(&context) : "memory");
}
