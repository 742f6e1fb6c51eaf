// The MD5 compression function on AVX-512VL, one message at a time: the four
// registers live in the low 32-bit lane of xmm registers, so each auxiliary
// function is one vpternlogd and each rotation one vprold. That leaves four
// single-cycle operations on the chain per step (function, add, rotate, add
// b), one fewer than the scalar F and I steps need.
#include <immintrin.h>

#include <cstring>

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

[[gnu::target("avx512f,avx512vl"), gnu::always_inline]] inline V Word(
    const std::uint8_t* block, int k, u32 t) {
  u32 word;
  std::memcpy(&word, block + 4 * k, 4);
  return _mm_cvtsi32_si128(static_cast<int>(word + t));
}

template <int Table, int S>
[[gnu::target("avx512f,avx512vl"), gnu::always_inline]] inline void Step(
    V& a, V b, V c, V d, const std::uint8_t* block, int k, u32 t) {
  a = _mm_add_epi32(a, Word(block, k, t));
  const V f = _mm_ternarylogic_epi32(d, b, c, Table);
  a = _mm_add_epi32(_mm_rol_epi32(_mm_add_epi32(a, f), S), b);
}

constexpr int kF = TernaryTable(F), kG = TernaryTable(G), kH = TernaryTable(H),
              kI = TernaryTable(I);

[[gnu::target("avx512f,avx512vl"), gnu::always_inline]] inline void CompressBlock(
    V& a, V& b, V& c, V& d, const std::uint8_t* x) {
  Step<kF, 7>(a, b, c, d, x, 0, 0xd76aa478);
  Step<kF, 12>(d, a, b, c, x, 1, 0xe8c7b756);
  Step<kF, 17>(c, d, a, b, x, 2, 0x242070db);
  Step<kF, 22>(b, c, d, a, x, 3, 0xc1bdceee);
  Step<kF, 7>(a, b, c, d, x, 4, 0xf57c0faf);
  Step<kF, 12>(d, a, b, c, x, 5, 0x4787c62a);
  Step<kF, 17>(c, d, a, b, x, 6, 0xa8304613);
  Step<kF, 22>(b, c, d, a, x, 7, 0xfd469501);
  Step<kF, 7>(a, b, c, d, x, 8, 0x698098d8);
  Step<kF, 12>(d, a, b, c, x, 9, 0x8b44f7af);
  Step<kF, 17>(c, d, a, b, x, 10, 0xffff5bb1);
  Step<kF, 22>(b, c, d, a, x, 11, 0x895cd7be);
  Step<kF, 7>(a, b, c, d, x, 12, 0x6b901122);
  Step<kF, 12>(d, a, b, c, x, 13, 0xfd987193);
  Step<kF, 17>(c, d, a, b, x, 14, 0xa679438e);
  Step<kF, 22>(b, c, d, a, x, 15, 0x49b40821);

  Step<kG, 5>(a, b, c, d, x, 1, 0xf61e2562);
  Step<kG, 9>(d, a, b, c, x, 6, 0xc040b340);
  Step<kG, 14>(c, d, a, b, x, 11, 0x265e5a51);
  Step<kG, 20>(b, c, d, a, x, 0, 0xe9b6c7aa);
  Step<kG, 5>(a, b, c, d, x, 5, 0xd62f105d);
  Step<kG, 9>(d, a, b, c, x, 10, 0x02441453);
  Step<kG, 14>(c, d, a, b, x, 15, 0xd8a1e681);
  Step<kG, 20>(b, c, d, a, x, 4, 0xe7d3fbc8);
  Step<kG, 5>(a, b, c, d, x, 9, 0x21e1cde6);
  Step<kG, 9>(d, a, b, c, x, 14, 0xc33707d6);
  Step<kG, 14>(c, d, a, b, x, 3, 0xf4d50d87);
  Step<kG, 20>(b, c, d, a, x, 8, 0x455a14ed);
  Step<kG, 5>(a, b, c, d, x, 13, 0xa9e3e905);
  Step<kG, 9>(d, a, b, c, x, 2, 0xfcefa3f8);
  Step<kG, 14>(c, d, a, b, x, 7, 0x676f02d9);
  Step<kG, 20>(b, c, d, a, x, 12, 0x8d2a4c8a);

  Step<kH, 4>(a, b, c, d, x, 5, 0xfffa3942);
  Step<kH, 11>(d, a, b, c, x, 8, 0x8771f681);
  Step<kH, 16>(c, d, a, b, x, 11, 0x6d9d6122);
  Step<kH, 23>(b, c, d, a, x, 14, 0xfde5380c);
  Step<kH, 4>(a, b, c, d, x, 1, 0xa4beea44);
  Step<kH, 11>(d, a, b, c, x, 4, 0x4bdecfa9);
  Step<kH, 16>(c, d, a, b, x, 7, 0xf6bb4b60);
  Step<kH, 23>(b, c, d, a, x, 10, 0xbebfbc70);
  Step<kH, 4>(a, b, c, d, x, 13, 0x289b7ec6);
  Step<kH, 11>(d, a, b, c, x, 0, 0xeaa127fa);
  Step<kH, 16>(c, d, a, b, x, 3, 0xd4ef3085);
  Step<kH, 23>(b, c, d, a, x, 6, 0x04881d05);
  Step<kH, 4>(a, b, c, d, x, 9, 0xd9d4d039);
  Step<kH, 11>(d, a, b, c, x, 12, 0xe6db99e5);
  Step<kH, 16>(c, d, a, b, x, 15, 0x1fa27cf8);
  Step<kH, 23>(b, c, d, a, x, 2, 0xc4ac5665);

  Step<kI, 6>(a, b, c, d, x, 0, 0xf4292244);
  Step<kI, 10>(d, a, b, c, x, 7, 0x432aff97);
  Step<kI, 15>(c, d, a, b, x, 14, 0xab9423a7);
  Step<kI, 21>(b, c, d, a, x, 5, 0xfc93a039);
  Step<kI, 6>(a, b, c, d, x, 12, 0x655b59c3);
  Step<kI, 10>(d, a, b, c, x, 3, 0x8f0ccc92);
  Step<kI, 15>(c, d, a, b, x, 10, 0xffeff47d);
  Step<kI, 21>(b, c, d, a, x, 1, 0x85845dd1);
  Step<kI, 6>(a, b, c, d, x, 8, 0x6fa87e4f);
  Step<kI, 10>(d, a, b, c, x, 15, 0xfe2ce6e0);
  Step<kI, 15>(c, d, a, b, x, 6, 0xa3014314);
  Step<kI, 21>(b, c, d, a, x, 13, 0x4e0811a1);
  Step<kI, 6>(a, b, c, d, x, 4, 0xf7537e82);
  Step<kI, 10>(d, a, b, c, x, 11, 0xbd3af235);
  Step<kI, 15>(c, d, a, b, x, 2, 0x2ad7d2bb);
  Step<kI, 21>(b, c, d, a, x, 9, 0xeb86d391);
}

// Keeps the state in registers from one block to the next.
[[gnu::target("avx512f,avx512vl")]] void CompressBlocks(
    u32 state[4], const std::uint8_t* blocks, std::size_t blockCount) {
  V sa = _mm_cvtsi32_si128(static_cast<int>(state[0]));
  V sb = _mm_cvtsi32_si128(static_cast<int>(state[1]));
  V sc = _mm_cvtsi32_si128(static_cast<int>(state[2]));
  V sd = _mm_cvtsi32_si128(static_cast<int>(state[3]));
  for (std::size_t i = 0; i < blockCount; ++i) {
    V a = sa, b = sb, c = sc, d = sd;
    CompressBlock(a, b, c, d, blocks + 64 * i);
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
