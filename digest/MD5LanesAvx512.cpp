// The MD5 compression function on AVX-512, sixteen independent messages at a
// time, one in each 32-bit lane of the zmm registers: each auxiliary function
// is one vpternlogd and each rotation one vprold.
#include <immintrin.h>

#include "MD5Lanes.h"

namespace {

struct TAvx512 {
  using V = __m512i;
  static constexpr std::size_t kLanes = 16;

  static V Load(const void* p) { return _mm512_loadu_si512(p); }
  static void Store(void* p, V v) { _mm512_storeu_si512(p, v); }
  static V Add(V a, V b) { return _mm512_add_epi32(a, b); }
  static V Splat(std::uint32_t t) { return _mm512_set1_epi32(static_cast<int>(t)); }
  static V UnpackLo32(V a, V b) { return _mm512_unpacklo_epi32(a, b); }
  static V UnpackHi32(V a, V b) { return _mm512_unpackhi_epi32(a, b); }
  static V UnpackLo64(V a, V b) { return _mm512_unpacklo_epi64(a, b); }
  static V UnpackHi64(V a, V b) { return _mm512_unpackhi_epi64(a, b); }

  // Two rounds of 128-bit shuffles move the tiles into place.
  static void GatherTiles(const V tile[16], V x[16]) {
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

  template <int Round>
  static V Auxiliary(V b, V c, V d) {
    return _mm512_ternarylogic_epi32(b, c, d, md5::TernaryTable(Round));
  }
  template <int S>
  static V RotateLeft(V v) {
    return _mm512_rol_epi32(v, S);
  }
};

}  // namespace

// Callers reach it through the kernel table, only on a CPU that has it.
void DigestLanesAvx512(TLaneStates& states, const std::uint8_t* const* blocks,
                       std::size_t blockCount) {
  md5::CompressLanes<TAvx512>(states, blocks, blockCount);
}
