// The MD5 compression function on AVX-512, one message in each 32-bit lane of
// the zmm registers: one group of sixteen lanes, or two or three interleaved.
// Each auxiliary function is one vpternlogd and each rotation one vprold, yet
// a step of one group still waits on the one before: on AMD's Zen 4 two
// groups ran 1.9 times as fast as one and three 2.7 times; four gained
// another sixth but would hold 64 files open at once.
#include <immintrin.h>

#include "MD5Lanes.h"

namespace {

struct TAvx512 {
  using V = __m512i;
  static constexpr std::size_t kLanes = 16;

  static V Load(const void* p) { return _mm512_loadu_si512(p); }
  static void Store(void* p, V v) { _mm512_storeu_si512(p, v); }
  static V Add(V a, V b) { return _mm512_add_epi32(a, b); }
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
  static V AddAuxiliary(V sum, V b, V c, V d) {
    constexpr int kTable = md5::TernaryTable(Round);
    return Add(sum, _mm512_ternarylogic_epi32(b, c, d, kTable));
  }
  template <int S>
  static V RotateLeft(V v) {
    return _mm512_rol_epi32(v, S);
  }
};

}  // namespace

// Callers reach them through the kernel table, only on a CPU that has AVX-512.
void md5_kernels::LanesAvx512(TLaneStates& states, const std::uint8_t* const* blocks,
                              std::size_t blockCount) {
  md5::CompressLanes<TAvx512>(states, blocks, blockCount);
}

void md5_kernels::LanesAvx512x32(TLaneStates& states, const std::uint8_t* const* blocks,
                              std::size_t blockCount) {
  md5::CompressLanes<TAvx512, 2>(states, blocks, blockCount);
}

void md5_kernels::LanesAvx512x48(TLaneStates& states, const std::uint8_t* const* blocks,
                              std::size_t blockCount) {
  md5::CompressLanes<TAvx512, 3>(states, blocks, blockCount);
}
