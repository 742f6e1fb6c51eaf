// What the digest benchmarks measure: DigestUpdate on a running context, one
// input of a given size per iteration, the many-message kernels on an input
// of that size in every lane, and the sizes measured.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "digest/MD5.h"
#include "digest/MD5Kernels.h"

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

// Runs of `size` bytes in every lane of the many-message kernel, `rounds`
// times over; the same input in each lane.
inline void RunLanes(const TLanesKernelInfo& kernel, const std::uint8_t* input, std::size_t size,
                     std::size_t rounds) {
  TLaneStates states{};
  const std::uint8_t* blocks[kMaxLanes];
  for (std::size_t lane = 0; lane < kernel.Lanes; ++lane) blocks[lane] = input;
  for (std::size_t i = 0; i < rounds; ++i) kernel.Compress(states, blocks, size / 64);
  __asm__ __volatile__("" : : "r"(&states) : "memory");
}
