// The MD5 compression function on AVX2, eight independent messages at a
// time, one in each 32-bit lane of the ymm registers. Without vpternlogd and
// vprold each auxiliary function takes two or three operations and each
// rotation three; the lanes share no chain, so throughput is what counts.
#include <immintrin.h>

#include <utility>

#include "MD5Kernels.h"
#include "MD5Schedule.h"

namespace {

using V = __m256i;
constexpr int kLanes = 8;

// Words 8h to 8h + 7 of lane i as row i, turned into x[8h] to x[8h + 7],
// word k of every lane in x[k]: 32-bit then 64-bit unpacks transpose each
// 4 x 4 tile, and a 128-bit permute puts the two tiles of a word together.
[[gnu::target("avx2"), gnu::always_inline]] inline void LoadWords(
    V x[16], const std::uint8_t* const* blocks, std::size_t offset) {
  for (int h = 0; h < 2; ++h) {
    V row[kLanes];
    for (int i = 0; i < kLanes; ++i)
      row[i] = _mm256_loadu_si256(reinterpret_cast<const V*>(blocks[i] + offset + 32 * h));
    V pair[kLanes];
    for (int i = 0; i < kLanes; i += 2) {
      pair[i] = _mm256_unpacklo_epi32(row[i], row[i + 1]);
      pair[i + 1] = _mm256_unpackhi_epi32(row[i], row[i + 1]);
    }
    // tile[4 * g + m]: in 128-bit chunk c, word 4c + m of lanes 4g to 4g + 3.
    V tile[kLanes];
    for (int g = 0; g < 2; ++g) {
      const V* p = pair + 4 * g;
      tile[4 * g] = _mm256_unpacklo_epi64(p[0], p[2]);
      tile[4 * g + 1] = _mm256_unpackhi_epi64(p[0], p[2]);
      tile[4 * g + 2] = _mm256_unpacklo_epi64(p[1], p[3]);
      tile[4 * g + 3] = _mm256_unpackhi_epi64(p[1], p[3]);
    }
    for (int m = 0; m < 4; ++m) {
      x[8 * h + m] = _mm256_permute2x128_si256(tile[m], tile[4 + m], 0x20);
      x[8 * h + 4 + m] = _mm256_permute2x128_si256(tile[m], tile[4 + m], 0x31);
    }
  }
}

template <int Round>
[[gnu::target("avx2"), gnu::always_inline]] inline V Auxiliary(V b, V c, V d) {
  if constexpr (Round == 0) return _mm256_xor_si256(d, _mm256_and_si256(b, _mm256_xor_si256(c, d)));
  if constexpr (Round == 1) return _mm256_xor_si256(c, _mm256_and_si256(d, _mm256_xor_si256(b, c)));
  if constexpr (Round == 2) return _mm256_xor_si256(_mm256_xor_si256(c, d), b);
  if constexpr (Round == 3)
    return _mm256_xor_si256(c, _mm256_or_si256(b, _mm256_xor_si256(d, _mm256_set1_epi32(-1))));
}

template <int I>
[[gnu::target("avx2"), gnu::always_inline]] inline void Step(V (&r)[4], const V* x) {
  constexpr int kA = md5::RoleA(I);
  constexpr int kS = md5::kShift[I / 16][I % 4];
  const V b = r[(kA + 1) % 4], c = r[(kA + 2) % 4], d = r[(kA + 3) % 4];
  const V sum = _mm256_add_epi32(
      _mm256_add_epi32(r[kA], x[md5::kWord[I]]),
      _mm256_set1_epi32(static_cast<int>(md5::kT[I])));
  const V a = _mm256_add_epi32(sum, Auxiliary<I / 16>(b, c, d));
  const V rotated = _mm256_or_si256(_mm256_slli_epi32(a, kS), _mm256_srli_epi32(a, 32 - kS));
  r[kA] = _mm256_add_epi32(rotated, b);
}

template <std::size_t... I>
[[gnu::target("avx2"), gnu::always_inline]] inline void Steps(V (&r)[4], const V* x,
                                                             std::index_sequence<I...>) {
  (Step<static_cast<int>(I)>(r, x), ...);
}

[[gnu::target("avx2")]] void CompressLanes(TLaneStates& states,
                                           const std::uint8_t* const* blocks,
                                           std::size_t blockCount) {
  V s[4];
  for (int w = 0; w < 4; ++w) s[w] = _mm256_load_si256(reinterpret_cast<const V*>(states.Word[w]));
  for (std::size_t i = 0; i < blockCount; ++i) {
    V x[16];
    LoadWords(x, blocks, 64 * i);
    V r[4] = {s[0], s[1], s[2], s[3]};
    Steps(r, x, std::make_index_sequence<64>());
    for (int w = 0; w < 4; ++w) s[w] = _mm256_add_epi32(s[w], r[w]);
  }
  for (int w = 0; w < 4; ++w) _mm256_store_si256(reinterpret_cast<V*>(states.Word[w]), s[w]);
}

}  // namespace

// Callers reach it through the kernel table, only on a CPU that has it.
void DigestLanesAvx2(TLaneStates& states, const std::uint8_t* const* blocks,
                     std::size_t blockCount) {
  CompressLanes(states, blocks, blockCount);
}
