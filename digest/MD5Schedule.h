// The schedule of MD5's 64 steps (RFC 1321), the one place every kernel
// takes it from: the constant, the message word and the rotation of each
// step, and the round's auxiliary function, also as a vpternlogd truth
// table.
#pragma once

#include <cstdint>

namespace md5 {

// Aligned for the kernels that load eight of them at once.
alignas(32) inline constexpr std::uint32_t kT[64] = {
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

alignas(32) inline constexpr int kWord[64] = {
    0, 1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,  //
    1, 6, 11, 0,  5,  10, 15, 4,  9,  14, 3,  8,  13, 2,  7,  12,  //
    5, 8, 11, 14, 1,  4,  7,  10, 13, 0,  3,  6,  9,  12, 15, 2,   //
    0, 7, 14, 5,  12, 3,  10, 1,  8,  15, 6,  13, 4,  11, 2,  9};

inline constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr std::uint32_t F(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return (b & c) | (~b & d);
}
constexpr std::uint32_t G(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return (b & d) | (c & ~d);
}
constexpr std::uint32_t H(std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b ^ c ^ d; }
constexpr std::uint32_t I(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return c ^ (b | ~d);
}

// Step i's round, and the rotation of its register.
constexpr int Round(int i) { return i / 16; }
constexpr int Shift(int i) { return kShift[Round(i)][i % 4]; }

using TAuxiliary = std::uint32_t (*)(std::uint32_t, std::uint32_t, std::uint32_t);
inline constexpr TAuxiliary kAuxiliary[4] = {F, G, H, I};

// The truth table of round r's f for vpternlogd, whose three operands, in
// order, take the bit patterns 0xF0, 0xCC and 0xAA; b, c and d say which
// operand each of them is.
constexpr int TernaryTable(int r, int b = 0, int c = 1, int d = 2) {
  constexpr std::uint32_t kOperand[3] = {0xF0, 0xCC, 0xAA};
  return static_cast<int>(kAuxiliary[r](kOperand[b], kOperand[c], kOperand[d]) & 0xFF);
}

// Which of the four working registers plays a in step i; b, c and d follow it.
constexpr int RoleA(int i) { return (4 - i % 4) % 4; }

}  // namespace md5
