// The MD5 compression function on AVX-512VL, one message at a time: the four
// registers live in the low 32-bit lane of xmm registers, so each auxiliary
// function is one vpternlogd and each rotation one vprold. That leaves four
// single-cycle operations on the chain per step (function, add, rotate, add
// b), one fewer than the scalar F and I steps need.
#include <immintrin.h>

#include "MD5Kernels.h"
#include "MD5Schedule.h"

namespace {

using u32 = std::uint32_t;
using V = __m128i;

// The truth table of f(b, c, d) for vpternlogd with operands (d, b, c): the
// destructive operand is the old d, which the next step has already used.
constexpr int TernaryTable(u32 (*f)(u32, u32, u32)) {
  return static_cast<int>(f(0xCC, 0xAA, 0xF0) & 0xFF);
}

// The message word of each of the 64 steps with its constant, in step
// order: X[k(i)] + T[i], worked out for the whole block with a few vector
// operations, off the chain; kOrder holds the words of rounds 2 to 4.
constexpr const u32* kT = md5::kT;
constexpr const int* kOrder = md5::kWord + 16;

using W = __m256i;

[[gnu::target("avx512f,avx512vl"), gnu::always_inline]] inline W Load8(const void* p) {
  return _mm256_loadu_si256(static_cast<const W*>(p));
}

[[gnu::target("avx512f,avx512vl"), gnu::always_inline]] inline void StepSums(
    u32 sums[64], const std::uint8_t* block) {
  const W low = Load8(block), high = Load8(block + 32);
  _mm256_store_si256(reinterpret_cast<W*>(sums), _mm256_add_epi32(low, Load8(kT)));
  _mm256_store_si256(reinterpret_cast<W*>(sums + 8), _mm256_add_epi32(high, Load8(kT + 8)));
  for (int i = 0; i < 48; i += 8) {
    const W words = _mm256_permutex2var_epi32(low, Load8(kOrder + i), high);
    _mm256_store_si256(reinterpret_cast<W*>(sums + 16 + i),
                       _mm256_add_epi32(words, Load8(kT + 16 + i)));
  }
}

// On entry a already holds a + X + T of this step. The next step's sum,
// d + X + T, is formed first and pinned (compilers would add the function
// before the message word and the constant), so the old d is dead when
// vpternlogd overwrites it and no register copy is needed.
template <int Table, int S>
[[gnu::target("avx512f,avx512vl"), gnu::always_inline]] inline void Step(
    V& a, V b, V c, V& d, const u32* sums, int i) {
  V next = d;
  if (i < 63) next = _mm_add_epi32(d, _mm_loadu_si32(sums + i + 1));
  V old = d;
  __asm__("" : "+v"(next), "+v"(old));
  const V f = _mm_ternarylogic_epi32(old, b, c, Table);
  a = _mm_add_epi32(_mm_rol_epi32(_mm_add_epi32(a, f), S), b);
  d = next;
}

constexpr int kF = TernaryTable(md5::F), kG = TernaryTable(md5::G),
              kH = TernaryTable(md5::H), kI = TernaryTable(md5::I);

[[gnu::target("avx512f,avx512vl"), gnu::always_inline]] inline void CompressBlock(
    V& a, V& b, V& c, V& d, const u32* x) {
  Step<kF, 7>(a, b, c, d, x, 0);
  Step<kF, 12>(d, a, b, c, x, 1);
  Step<kF, 17>(c, d, a, b, x, 2);
  Step<kF, 22>(b, c, d, a, x, 3);
  Step<kF, 7>(a, b, c, d, x, 4);
  Step<kF, 12>(d, a, b, c, x, 5);
  Step<kF, 17>(c, d, a, b, x, 6);
  Step<kF, 22>(b, c, d, a, x, 7);
  Step<kF, 7>(a, b, c, d, x, 8);
  Step<kF, 12>(d, a, b, c, x, 9);
  Step<kF, 17>(c, d, a, b, x, 10);
  Step<kF, 22>(b, c, d, a, x, 11);
  Step<kF, 7>(a, b, c, d, x, 12);
  Step<kF, 12>(d, a, b, c, x, 13);
  Step<kF, 17>(c, d, a, b, x, 14);
  Step<kF, 22>(b, c, d, a, x, 15);

  Step<kG, 5>(a, b, c, d, x, 16);
  Step<kG, 9>(d, a, b, c, x, 17);
  Step<kG, 14>(c, d, a, b, x, 18);
  Step<kG, 20>(b, c, d, a, x, 19);
  Step<kG, 5>(a, b, c, d, x, 20);
  Step<kG, 9>(d, a, b, c, x, 21);
  Step<kG, 14>(c, d, a, b, x, 22);
  Step<kG, 20>(b, c, d, a, x, 23);
  Step<kG, 5>(a, b, c, d, x, 24);
  Step<kG, 9>(d, a, b, c, x, 25);
  Step<kG, 14>(c, d, a, b, x, 26);
  Step<kG, 20>(b, c, d, a, x, 27);
  Step<kG, 5>(a, b, c, d, x, 28);
  Step<kG, 9>(d, a, b, c, x, 29);
  Step<kG, 14>(c, d, a, b, x, 30);
  Step<kG, 20>(b, c, d, a, x, 31);

  Step<kH, 4>(a, b, c, d, x, 32);
  Step<kH, 11>(d, a, b, c, x, 33);
  Step<kH, 16>(c, d, a, b, x, 34);
  Step<kH, 23>(b, c, d, a, x, 35);
  Step<kH, 4>(a, b, c, d, x, 36);
  Step<kH, 11>(d, a, b, c, x, 37);
  Step<kH, 16>(c, d, a, b, x, 38);
  Step<kH, 23>(b, c, d, a, x, 39);
  Step<kH, 4>(a, b, c, d, x, 40);
  Step<kH, 11>(d, a, b, c, x, 41);
  Step<kH, 16>(c, d, a, b, x, 42);
  Step<kH, 23>(b, c, d, a, x, 43);
  Step<kH, 4>(a, b, c, d, x, 44);
  Step<kH, 11>(d, a, b, c, x, 45);
  Step<kH, 16>(c, d, a, b, x, 46);
  Step<kH, 23>(b, c, d, a, x, 47);

  Step<kI, 6>(a, b, c, d, x, 48);
  Step<kI, 10>(d, a, b, c, x, 49);
  Step<kI, 15>(c, d, a, b, x, 50);
  Step<kI, 21>(b, c, d, a, x, 51);
  Step<kI, 6>(a, b, c, d, x, 52);
  Step<kI, 10>(d, a, b, c, x, 53);
  Step<kI, 15>(c, d, a, b, x, 54);
  Step<kI, 21>(b, c, d, a, x, 55);
  Step<kI, 6>(a, b, c, d, x, 56);
  Step<kI, 10>(d, a, b, c, x, 57);
  Step<kI, 15>(c, d, a, b, x, 58);
  Step<kI, 21>(b, c, d, a, x, 59);
  Step<kI, 6>(a, b, c, d, x, 60);
  Step<kI, 10>(d, a, b, c, x, 61);
  Step<kI, 15>(c, d, a, b, x, 62);
  Step<kI, 21>(b, c, d, a, x, 63);
}

// Keeps the state in registers from one block to the next. Aligned, so that
// how the loop falls into the decoded-uop cache is the same in every program.
[[gnu::target("avx512f,avx512vl"), gnu::aligned(64)]] void CompressBlocks(
    u32 state[4], const std::uint8_t* blocks, std::size_t blockCount) {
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
    V a = _mm_add_epi32(sa, _mm_loadu_si32(sums)), b = sb, c = sc, d = sd;
    CompressBlock(a, b, c, d, sums);
    sa = _mm_add_epi32(sa, a);
    sb = _mm_add_epi32(sb, b);
    sc = _mm_add_epi32(sc, c);
    sd = _mm_add_epi32(sd, d);
  }
  state[0] = static_cast<u32>(_mm_cvtsi128_si32(sa));
  state[1] = static_cast<u32>(_mm_cvtsi128_si32(sb));
  state[2] = static_cast<u32>(_mm_cvtsi128_si32(sc));
  state[3] = static_cast<u32>(_mm_cvtsi128_si32(sd));
}

}  // namespace

// Callers reach it through the kernel table, only on a CPU that has it.
void DigestCompressAvx512(std::uint32_t state[4], const std::uint8_t* blocks,
                          std::size_t blockCount) {
  CompressBlocks(state, blocks, blockCount);
}
