// The MD5 compression function on AVX-512VL, one message at a time: the four
// registers live in the low 32-bit lane of xmm registers, so each auxiliary
// function is one vpternlogd and each rotation one vprold. That leaves four
// single-cycle operations on the chain per step (function, add, rotate, add
// b), one fewer than the scalar F and I steps need.
#include <immintrin.h>

#include <utility>

#include "MD5Kernels.h"
#include "MD5Pin.h"
#include "MD5Schedule.h"

namespace {

using u32 = std::uint32_t;
using V = __m128i;

// The message word of each of the 64 steps with its constant, in step
// order: X[k(i)] + T[i], worked out for the whole block with a few vector
// operations, off the chain; kOrder holds the words of rounds 2 to 4.
constexpr const u32* kT = md5::kT;
constexpr const int* kOrder = md5::kWord + 16;

using W = __m256i;

[[gnu::always_inline]] inline W Load8(const void* p) {
  return _mm256_loadu_si256(static_cast<const W*>(p));
}

[[gnu::always_inline]] inline void StepSums(u32 sums[64], const std::uint8_t* block) {
  const W low = Load8(block), high = Load8(block + 32);
  _mm256_store_si256(reinterpret_cast<W*>(sums), _mm256_add_epi32(low, Load8(kT)));
  _mm256_store_si256(reinterpret_cast<W*>(sums + 8), _mm256_add_epi32(high, Load8(kT + 8)));
  for (int i = 0; i < 48; i += 8) {
    const W words = _mm256_permutex2var_epi32(low, Load8(kOrder + i), high);
    _mm256_store_si256(reinterpret_cast<W*>(sums + 16 + i),
                       _mm256_add_epi32(words, Load8(kT + 16 + i)));
  }
}

// Step I on the register that plays a in it. On entry a already holds
// a + X + T of this step. The next step's sum, d + X + T, is formed first
// and pinned (compilers would add the function before the message word and
// the constant), so the old d is dead when vpternlogd overwrites it and no
// register copy is needed: the operands are (d, b, c).
template <int I>
[[gnu::always_inline]] inline void Step(V (&r)[4], const u32* sums) {
  constexpr int kA = md5::RoleA(I);
  constexpr int kTable = md5::TernaryTable(md5::Round(I), 1, 2, 0);
  constexpr int kShift = md5::Shift(I);
  V& a = r[kA];
  const V b = r[(kA + 1) % 4], c = r[(kA + 2) % 4];
  V& d = r[(kA + 3) % 4];
  V next = d;
  if constexpr (I < 63) next = _mm_add_epi32(d, _mm_loadu_si32(sums + I + 1));
  V old = d;
  md5::Pin(next);
  md5::Pin(old);
  const V f = _mm_ternarylogic_epi32(old, b, c, kTable);
  a = _mm_add_epi32(_mm_rol_epi32(_mm_add_epi32(a, f), kShift), b);
  d = next;
}

template <std::size_t... I>
[[gnu::always_inline]] inline void Steps(V (&r)[4], const u32* sums,
                                         std::index_sequence<I...>) {
  (Step<static_cast<int>(I)>(r, sums), ...);
}

// Keeps the state in registers from one block to the next. Aligned, so that
// how the loop falls into the decoded-uop cache is the same in every program.
[[gnu::aligned(64)]] void CompressBlocks(u32 state[4], const std::uint8_t* blocks,
                                         std::size_t blockCount) {
  V sa = _mm_cvtsi32_si128(static_cast<int>(state[0]));
  V sb = _mm_cvtsi32_si128(static_cast<int>(state[1]));
  V sc = _mm_cvtsi32_si128(static_cast<int>(state[2]));
  V sd = _mm_cvtsi32_si128(static_cast<int>(state[3]));
  for (std::size_t i = 0; i < blockCount; ++i) {
    alignas(32) u32 sums[64];
    StepSums(sums, blocks + 64 * i);
    // Each step takes its sum from memory in a load that costs no ALU port,
    // rather than the lane shuffles a compiler would pick.
    __asm__("" : "+m"(sums));
    V r[4] = {_mm_add_epi32(sa, _mm_loadu_si32(sums)), sb, sc, sd};
    Steps(r, sums, std::make_index_sequence<64>());
    sa = _mm_add_epi32(sa, r[0]);
    sb = _mm_add_epi32(sb, r[1]);
    sc = _mm_add_epi32(sc, r[2]);
    sd = _mm_add_epi32(sd, r[3]);
  }
  state[0] = static_cast<u32>(_mm_cvtsi128_si32(sa));
  state[1] = static_cast<u32>(_mm_cvtsi128_si32(sb));
  state[2] = static_cast<u32>(_mm_cvtsi128_si32(sc));
  state[3] = static_cast<u32>(_mm_cvtsi128_si32(sd));
}

}  // namespace

// Callers reach it through the kernel table, only on a CPU that has it.
void md5_kernels::CompressAvx512(std::uint32_t state[4], const std::uint8_t* blocks,
                                 std::size_t blockCount) {
  CompressBlocks(state, blocks, blockCount);
}
