// MD5's steps on general-purpose registers, shared by the portable kernel
// and the one that carries a few messages side by side. MD5 is one long
// chain of dependent steps, so each step is shaped to wait for b, the
// newest register, as late as possible: everything that does not need b is
// added to a before b arrives. The empty asm statements pin that shape, as
// gcc would otherwise reassociate the sums.
#pragma once

#include <bit>
#include <cstdint>

#include "MD5Schedule.h"

namespace md5::scalar {

using u32 = std::uint32_t;

[[gnu::always_inline]] inline u32 LoadWord(const std::uint8_t* block, int k) {
  const std::uint8_t* p = block + 4 * k;
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 |
         static_cast<u32>(p[2]) << 16 | static_cast<u32>(p[3]) << 24;
}

// Compilers reassociate sums and may move the constant to the end of the
// chain, after f(b, c, d); the empty asm pins the early part of the sum.
[[gnu::always_inline]] inline void Settle(u32& value) { __asm__("" : "+r"(value)); }

// Two plain adds: gcc would fold them into one three-part lea, which runs
// on a single port and takes three cycles.
[[gnu::always_inline]] inline u32 Early(u32 a, const std::uint8_t* block, int k, u32 t) {
  a += LoadWord(block, k);
  Settle(a);
  a += t;
  Settle(a);
  return a;
}

// F = (b & c) | (~b & d), as d ^ (b & (c ^ d)): c ^ d is ready before b.
template <int S>
[[gnu::always_inline]] inline void StepF(u32& a, u32 b, u32 c, u32 d, const std::uint8_t* block,
                                         int k, u32 t) {
  a = Early(a, block, k, t);
  a = std::rotl(a + (d ^ (b & (c ^ d))), S) + b;
}

// G = (d & b) + (~d & c): the two terms share no bit, and the one without b
// is added first.
template <int S>
[[gnu::always_inline]] inline void StepG(u32& a, u32 b, u32 c, u32 d, const std::uint8_t* block,
                                         int k, u32 t) {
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
[[gnu::always_inline]] inline void StepH(u32& a, u32 b, u32 c, u32 d, const std::uint8_t* block,
                                         int k, u32 t) {
  u32 cXorD = c ^ d;
  Settle(cXorD);
  a = Early(a, block, k, t);
  a = std::rotl(a + (cXorD ^ b), S) + b;
}

// I = c ^ (b | ~d), with ~d formed off the chain.
template <int S>
[[gnu::always_inline]] inline void StepI(u32& a, u32 b, u32 c, u32 d, const std::uint8_t* block,
                                         int k, u32 t) {
  const u32 notD = ~d;
  a = Early(a, block, k, t);
  a = std::rotl(a + (c ^ (b | notD)), S) + b;
}

// Step I of the schedule, on the register that plays a in it.
template <int I>
[[gnu::always_inline]] inline void Step(u32 (&r)[4], const std::uint8_t* block) {
  constexpr int kA = RoleA(I), kS = Shift(I), kRound = Round(I);
  u32& a = r[kA];
  const u32 b = r[(kA + 1) % 4], c = r[(kA + 2) % 4], d = r[(kA + 3) % 4];
  const int k = kWord[I];
  const u32 t = kT[I];
  if constexpr (kRound == 0) StepF<kS>(a, b, c, d, block, k, t);
  if constexpr (kRound == 1) StepG<kS>(a, b, c, d, block, k, t);
  if constexpr (kRound == 2) StepH<kS>(a, b, c, d, block, k, t);
  if constexpr (kRound == 3) StepI<kS>(a, b, c, d, block, k, t);
}

}  // namespace md5::scalar
