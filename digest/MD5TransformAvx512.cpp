// The MD5 compression function on AVX-512VL, one message at a time: the four
// registers live in the low 32-bit lane of xmm registers, so each auxiliary
// function is one vpternlogd and each rotation one vprold. That leaves four
// single-cycle operations on the chain per step (function, add, rotate, add
// b), one fewer than the scalar F and I steps need.
#include <immintrin.h>

#include "MD5Kernels.h"

namespace {

using u32 = std::uint32_t;
using V = __m128i;

// The truth table of f(b, c, d) for vpternlogd with operands (d, b, c): the
// destructive operand is the old d, which the next step has already used.
constexpr int TernaryTable(u32 (*f)(u32, u32, u32)) {
  return static_cast<int>(f(0xCC, 0xAA, 0xF0) & 0xFF);
}
constexpr u32 F(u32 b, u32 c, u32 d) { return (b & c) | (~b & d); }
constexpr u32 G(u32 b, u32 c, u32 d) { return (b & d) | (c & ~d); }
constexpr u32 H(u32 b, u32 c, u32 d) { return b ^ c ^ d; }
constexpr u32 I(u32 b, u32 c, u32 d) { return c ^ (b | ~d); }

// The message word of each of the 64 steps with its constant, in step
// order: X[k(i)] + T[i], worked out for the whole block with a few vector
// operations, off the chain.
alignas(32) constexpr u32 kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

// The message word order of rounds 2 to 4.
alignas(32) constexpr int kOrder[48] = {
    1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12,
    5, 8, 11, 14, 1, 4, 7, 10, 13, 0, 3, 6, 9, 12, 15, 2,
    0, 7, 14, 5, 12, 3, 10, 1, 8, 15, 6, 13, 4, 11, 2, 9};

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

constexpr int kF = TernaryTable(F), kG = TernaryTable(G), kH = TernaryTable(H),
              kI = TernaryTable(I);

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
