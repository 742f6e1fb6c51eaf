// The portable MD5 compression function, the reference for every other
// kernel. MD5 is one long chain of dependent steps, so each step is shaped
// to wait for b, the newest register, as late as possible: everything that
// does not need b is added to a before b arrives.
#include <bit>

#include "MD5Kernels.h"

namespace {

using u32 = std::uint32_t;

inline u32 LoadWord(const std::uint8_t* block, int k) {
  const std::uint8_t* p = block + 4 * k;
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 |
         static_cast<u32>(p[2]) << 16 | static_cast<u32>(p[3]) << 24;
}

// Compilers reassociate sums and may move the constant to the end of the
// chain, after f(b, c, d); the empty asm pins the early part of the sum.
inline void Settle(u32& value) { __asm__("" : "+r"(value)); }

// Two plain adds: gcc would fold them into one three-part lea, which runs
// on a single port and takes three cycles.
inline u32 Early(u32 a, const std::uint8_t* block, int k, u32 t) {
  a += LoadWord(block, k);
  Settle(a);
  a += t;
  Settle(a);
  return a;
}

// F = (b & c) | (~b & d), as d ^ (b & (c ^ d)): c ^ d is ready before b.
template <int S>
inline void StepF(u32& a, u32 b, u32 c, u32 d, const std::uint8_t* block, int k, u32 t) {
  a = Early(a, block, k, t);
  a = std::rotl(a + (d ^ (b & (c ^ d))), S) + b;
}

// G = (d & b) + (~d & c): the two terms share no bit, and the one without b
// is added first.
template <int S>
inline void StepG(u32& a, u32 b, u32 c, u32 d, const std::uint8_t* block, int k, u32 t) {
  a = Early(a, block, k, t) + (~d & c);
  Settle(a);
  // A copy of d to take the AND, made early: copying b instead would sit
  // on the chain.
  u32 dAndB = d;
  Settle(dAndB);
  dAndB &= b;
  a = std::rotl(a + dAndB, S) + b;
}

// H = (c ^ d) ^ b. Pinned, or a compiler forms b ^ c first to reuse it in
// the next step, and b then meets two XORs.
template <int S>
inline void StepH(u32& a, u32 b, u32 c, u32 d, const std::uint8_t* block, int k, u32 t) {
  u32 cXorD = c ^ d;
  Settle(cXorD);
  a = Early(a, block, k, t);
  a = std::rotl(a + (cXorD ^ b), S) + b;
}

// I = c ^ (b | ~d), with ~d formed off the chain.
template <int S>
inline void StepI(u32& a, u32 b, u32 c, u32 d, const std::uint8_t* block, int k, u32 t) {
  const u32 notD = ~d;
  a = Early(a, block, k, t);
  a = std::rotl(a + (c ^ (b | notD)), S) + b;
}

void CompressBlock(u32 state[4], const std::uint8_t* x) {
  u32 a = state[0], b = state[1], c = state[2], d = state[3];

  StepF<7>(a, b, c, d, x, 0, 0xd76aa478);
  StepF<12>(d, a, b, c, x, 1, 0xe8c7b756);
  StepF<17>(c, d, a, b, x, 2, 0x242070db);
  StepF<22>(b, c, d, a, x, 3, 0xc1bdceee);
  StepF<7>(a, b, c, d, x, 4, 0xf57c0faf);
  StepF<12>(d, a, b, c, x, 5, 0x4787c62a);
  StepF<17>(c, d, a, b, x, 6, 0xa8304613);
  StepF<22>(b, c, d, a, x, 7, 0xfd469501);
  StepF<7>(a, b, c, d, x, 8, 0x698098d8);
  StepF<12>(d, a, b, c, x, 9, 0x8b44f7af);
  StepF<17>(c, d, a, b, x, 10, 0xffff5bb1);
  StepF<22>(b, c, d, a, x, 11, 0x895cd7be);
  StepF<7>(a, b, c, d, x, 12, 0x6b901122);
  StepF<12>(d, a, b, c, x, 13, 0xfd987193);
  StepF<17>(c, d, a, b, x, 14, 0xa679438e);
  StepF<22>(b, c, d, a, x, 15, 0x49b40821);

  StepG<5>(a, b, c, d, x, 1, 0xf61e2562);
  StepG<9>(d, a, b, c, x, 6, 0xc040b340);
  StepG<14>(c, d, a, b, x, 11, 0x265e5a51);
  StepG<20>(b, c, d, a, x, 0, 0xe9b6c7aa);
  StepG<5>(a, b, c, d, x, 5, 0xd62f105d);
  StepG<9>(d, a, b, c, x, 10, 0x02441453);
  StepG<14>(c, d, a, b, x, 15, 0xd8a1e681);
  StepG<20>(b, c, d, a, x, 4, 0xe7d3fbc8);
  StepG<5>(a, b, c, d, x, 9, 0x21e1cde6);
  StepG<9>(d, a, b, c, x, 14, 0xc33707d6);
  StepG<14>(c, d, a, b, x, 3, 0xf4d50d87);
  StepG<20>(b, c, d, a, x, 8, 0x455a14ed);
  StepG<5>(a, b, c, d, x, 13, 0xa9e3e905);
  StepG<9>(d, a, b, c, x, 2, 0xfcefa3f8);
  StepG<14>(c, d, a, b, x, 7, 0x676f02d9);
  StepG<20>(b, c, d, a, x, 12, 0x8d2a4c8a);

  StepH<4>(a, b, c, d, x, 5, 0xfffa3942);
  StepH<11>(d, a, b, c, x, 8, 0x8771f681);
  StepH<16>(c, d, a, b, x, 11, 0x6d9d6122);
  StepH<23>(b, c, d, a, x, 14, 0xfde5380c);
  StepH<4>(a, b, c, d, x, 1, 0xa4beea44);
  StepH<11>(d, a, b, c, x, 4, 0x4bdecfa9);
  StepH<16>(c, d, a, b, x, 7, 0xf6bb4b60);
  StepH<23>(b, c, d, a, x, 10, 0xbebfbc70);
  StepH<4>(a, b, c, d, x, 13, 0x289b7ec6);
  StepH<11>(d, a, b, c, x, 0, 0xeaa127fa);
  StepH<16>(c, d, a, b, x, 3, 0xd4ef3085);
  StepH<23>(b, c, d, a, x, 6, 0x04881d05);
  StepH<4>(a, b, c, d, x, 9, 0xd9d4d039);
  StepH<11>(d, a, b, c, x, 12, 0xe6db99e5);
  StepH<16>(c, d, a, b, x, 15, 0x1fa27cf8);
  StepH<23>(b, c, d, a, x, 2, 0xc4ac5665);

  StepI<6>(a, b, c, d, x, 0, 0xf4292244);
  StepI<10>(d, a, b, c, x, 7, 0x432aff97);
  StepI<15>(c, d, a, b, x, 14, 0xab9423a7);
  StepI<21>(b, c, d, a, x, 5, 0xfc93a039);
  StepI<6>(a, b, c, d, x, 12, 0x655b59c3);
  StepI<10>(d, a, b, c, x, 3, 0x8f0ccc92);
  StepI<15>(c, d, a, b, x, 10, 0xffeff47d);
  StepI<21>(b, c, d, a, x, 1, 0x85845dd1);
  StepI<6>(a, b, c, d, x, 8, 0x6fa87e4f);
  StepI<10>(d, a, b, c, x, 15, 0xfe2ce6e0);
  StepI<15>(c, d, a, b, x, 6, 0xa3014314);
  StepI<21>(b, c, d, a, x, 13, 0x4e0811a1);
  StepI<6>(a, b, c, d, x, 4, 0xf7537e82);
  StepI<10>(d, a, b, c, x, 11, 0xbd3af235);
  StepI<15>(c, d, a, b, x, 2, 0x2ad7d2bb);
  StepI<21>(b, c, d, a, x, 9, 0xeb86d391);

  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

// The message words are read straight from the caller's block, so no copy
// of them is left behind to wipe.
// Aligned, so that how the long loop body falls into the decoded-uop cache
// does not change from one program to the next.
[[gnu::aligned(64)]] void DigestCompressPortable(std::uint32_t state[4],
                                                 const std::uint8_t* blocks,
                                                 std::size_t blockCount) {
  for (std::size_t i = 0; i < blockCount; ++i) CompressBlock(state, blocks + 64 * i);
}
