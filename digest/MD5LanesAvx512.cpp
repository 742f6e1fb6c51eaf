// The MD5 compression function on AVX-512, sixteen independent messages at a
// time, one in each 32-bit lane of the zmm registers: each auxiliary function
// is one vpternlogd and each rotation one vprold. The lanes share no chain,
// so the steps are bound by throughput, not latency.
#include <immintrin.h>

#include <utility>

#include "MD5Kernels.h"
#include "MD5Schedule.h"

namespace {

using V = __m512i;
constexpr int kLanes = 16;

// The block of lane i as row i, turned into sixteen vectors, word k of every
// lane in x[k]: 32-bit then 64-bit unpacks transpose each 4 x 4 tile, and
// two rounds of 128-bit shuffles move the tiles into place.
[[gnu::target("avx512f"), gnu::always_inline]] inline void LoadWords(
    V x[16], const std::uint8_t* const* blocks, std::size_t offset) {
  V row[kLanes];
  for (int i = 0; i < kLanes; ++i) row[i] = _mm512_loadu_si512(blocks[i] + offset);
  V pair[kLanes];
  for (int i = 0; i < kLanes; i += 2) {
    pair[i] = _mm512_unpacklo_epi32(row[i], row[i + 1]);
    pair[i + 1] = _mm512_unpackhi_epi32(row[i], row[i + 1]);
  }
  // tile[4 * g + m]: in 128-bit chunk c, word 4c + m of lanes 4g to 4g + 3.
  V tile[kLanes];
  for (int g = 0; g < 4; ++g) {
    const V* p = pair + 4 * g;
    tile[4 * g] = _mm512_unpacklo_epi64(p[0], p[2]);
    tile[4 * g + 1] = _mm512_unpackhi_epi64(p[0], p[2]);
    tile[4 * g + 2] = _mm512_unpacklo_epi64(p[1], p[3]);
    tile[4 * g + 3] = _mm512_unpackhi_epi64(p[1], p[3]);
  }
  for (int m = 0; m < 4; ++m) {
    const V low01 = _mm512_shuffle_i32x4(tile[m], tile[4 + m], 0x44);
    const V high01 = _mm512_shuffle_i32x4(tile[m], tile[4 + m], 0xEE);
    const V low23 = _mm512_shuffle_i32x4(tile[8 + m], tile[12 + m], 0x44);
    const V high23 = _mm512_shuffle_i32x4(tile[8 + m], tile[12 + m], 0xEE);
    x[m] = _mm512_shuffle_i32x4(low01, low23, 0x88);
    x[4 + m] = _mm512_shuffle_i32x4(low01, low23, 0xDD);
    x[8 + m] = _mm512_shuffle_i32x4(high01, high23, 0x88);
    x[12 + m] = _mm512_shuffle_i32x4(high01, high23, 0xDD);
  }
}

template <int I>
[[gnu::target("avx512f"), gnu::always_inline]] inline void Step(V (&r)[4], const V* x) {
  constexpr int kA = md5::RoleA(I);
  const V b = r[(kA + 1) % 4], c = r[(kA + 2) % 4], d = r[(kA + 3) % 4];
  const V sum = _mm512_add_epi32(
      _mm512_add_epi32(r[kA], x[md5::kWord[I]]),
      _mm512_set1_epi32(static_cast<int>(md5::kT[I])));
  const V f = _mm512_ternarylogic_epi32(b, c, d, md5::kTable[I / 16]);
  r[kA] = _mm512_add_epi32(
      _mm512_rol_epi32(_mm512_add_epi32(sum, f), md5::kShift[I / 16][I % 4]), b);
}

template <std::size_t... I>
[[gnu::target("avx512f"), gnu::always_inline]] inline void Steps(V (&r)[4], const V* x,
                                                                std::index_sequence<I...>) {
  (Step<static_cast<int>(I)>(r, x), ...);
}

[[gnu::target("avx512f")]] void CompressLanes(TLaneStates& states,
                                              const std::uint8_t* const* blocks,
                                              std::size_t blockCount) {
  V s[4];
  for (int w = 0; w < 4; ++w) s[w] = _mm512_load_si512(states.Word[w]);
  for (std::size_t i = 0; i < blockCount; ++i) {
    V x[16];
    LoadWords(x, blocks, 64 * i);
    V r[4] = {s[0], s[1], s[2], s[3]};
    Steps(r, x, std::make_index_sequence<64>());
    for (int w = 0; w < 4; ++w) s[w] = _mm512_add_epi32(s[w], r[w]);
  }
  for (int w = 0; w < 4; ++w) _mm512_store_si512(states.Word[w], s[w]);
}

}  // namespace

// Callers reach it through the kernel table, only on a CPU that has it.
void DigestLanesAvx512(TLaneStates& states, const std::uint8_t* const* blocks,
                       std::size_t blockCount) {
  CompressLanes(states, blocks, blockCount);
}
