// The MD5 compression function on AVX2, one message in each 32-bit lane of
// the ymm registers: one group of eight lanes, or two or three interleaved.
// On an AMD Zen 3, whose best they are, three outran two by about a fifth
// (8.3-8.5 against 6.9-7.1 GB/s) and four spilled more than they gained, in
// 64-bit and 32-bit builds alike. On a Zen 5 four ran 10.0 GB/s against 8.6
// for three, but there AVX-512's kernels run instead. Without vpternlogd and vprold each
// auxiliary function takes two or three operations and each rotation three.
#include <immintrin.h>

#include "MD5Lanes.h"

namespace {

struct TAvx2 {
  using V = __m256i;
  static constexpr std::size_t kLanes = 8;

  static V Load(const void* p) { return _mm256_loadu_si256(static_cast<const V*>(p)); }
  static void Store(void* p, V v) { _mm256_storeu_si256(static_cast<V*>(p), v); }
  static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
  static V UnpackLo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
  static V UnpackHi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
  static V UnpackLo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
  static V UnpackHi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }

  // A 128-bit permute puts the two tiles of a word together.
  static void GatherTiles(const V tile[8], V x[8]) {
    for (int m = 0; m < 4; ++m) {
      x[m] = _mm256_permute2x128_si256(tile[m], tile[4 + m], 0x20);
      x[4 + m] = _mm256_permute2x128_si256(tile[m], tile[4 + m], 0x31);
    }
  }

  // F as a select of c or d by b, I with ~d formed off b's path. G is
  // (d & b) + (~d & c), the two terms sharing no bit: the one without b is
  // added first and pinned, so that b meets one AND and one add.
  template <int Round>
  static V AddAuxiliary(V sum, V b, V c, V d) {
    if constexpr (Round == 0)
      return Add(sum, _mm256_xor_si256(d, _mm256_and_si256(b, _mm256_xor_si256(c, d))));
    if constexpr (Round == 1) {
      V early = Add(sum, _mm256_andnot_si256(d, c));
      md5::Pin(early);
      return Add(early, _mm256_and_si256(d, b));
    }
    if constexpr (Round == 2) return Add(sum, _mm256_xor_si256(_mm256_xor_si256(c, d), b));
    if constexpr (Round == 3)
      return Add(sum, _mm256_xor_si256(c, _mm256_or_si256(b, _mm256_xor_si256(d, _mm256_set1_epi32(-1)))));
  }
  // By 16, the halves of each lane swap places: one byte shuffle.
  template <int S>
  static V RotateLeft(V v) {
    if constexpr (S == 16)
      return _mm256_shuffle_epi8(v, _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15,
                                                     12, 13, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8,
                                                     9, 14, 15, 12, 13));
    else
      return _mm256_or_si256(_mm256_slli_epi32(v, S), _mm256_srli_epi32(v, 32 - S));
  }
};

}  // namespace

// Callers reach them through the kernel table, only on a CPU that has AVX2.
void md5_kernels::LanesAvx2(TLaneStates& states, const std::uint8_t* const* blocks,
                              std::size_t blockCount) {
  md5::CompressLanes<TAvx2>(states, blocks, blockCount);
}

void md5_kernels::LanesAvx2x16(TLaneStates& states, const std::uint8_t* const* blocks,
                              std::size_t blockCount) {
  md5::CompressLanes<TAvx2, 2>(states, blocks, blockCount);
}

void md5_kernels::LanesAvx2x24(TLaneStates& states, const std::uint8_t* const* blocks,
                              std::size_t blockCount) {
  md5::CompressLanes<TAvx2, 3>(states, blocks, blockCount);
}
