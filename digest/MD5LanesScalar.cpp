// Two or three messages at once on general-purpose registers: the portable
// kernel's steps, one of each message in turn. Each message's steps still
// form one chain, but a core has the scalar units to run two or three such
// chains side by side, so each message runs at nearly one message's speed
// where a vector kernel's lanes run at about half of it.
#include <utility>

#include "MD5Kernels.h"
#include "MD5ScalarSteps.h"

namespace {

using md5::scalar::u32;

// Step I of every message, one after another.
template <std::size_t N, int I>
[[gnu::always_inline]] inline void StreamsStep(u32 (&r)[N][4], const std::uint8_t* const (&x)[N]) {
  for (std::size_t s = 0; s < N; ++s) md5::scalar::Step<I>(r[s], x[s]);
}

template <std::size_t N, std::size_t... I>
[[gnu::always_inline]] inline void StreamsSteps(u32 (&r)[N][4], const std::uint8_t* const (&x)[N],
                                                std::index_sequence<I...>) {
  (StreamsStep<N, static_cast<int>(I)>(r, x), ...);
}

template <std::size_t N>
[[gnu::aligned(64)]] void CompressStreams(TLaneStates& states, const std::uint8_t* const* blocks,
                                          std::size_t blockCount) {
  u32 s[N][4];
  for (std::size_t i = 0; i < N; ++i)
    for (int w = 0; w < 4; ++w) s[i][w] = states.Word[w][i];
  for (std::size_t b = 0; b < blockCount; ++b) {
    const std::uint8_t* x[N];
    for (std::size_t i = 0; i < N; ++i) x[i] = blocks[i] + 64 * b;
    u32 r[N][4];
    for (std::size_t i = 0; i < N; ++i)
      for (int w = 0; w < 4; ++w) r[i][w] = s[i][w];
    StreamsSteps<N>(r, x, std::make_index_sequence<64>());
    for (std::size_t i = 0; i < N; ++i)
      for (int w = 0; w < 4; ++w) s[i][w] += r[i][w];
  }
  for (std::size_t i = 0; i < N; ++i)
    for (int w = 0; w < 4; ++w) states.Word[w][i] = s[i][w];
}

}  // namespace

namespace md5_kernels {

void LanesScalarX2(TLaneStates& states, const std::uint8_t* const* blocks, std::size_t blockCount) {
  CompressStreams<2>(states, blocks, blockCount);
}

void LanesScalarX3(TLaneStates& states, const std::uint8_t* const* blocks, std::size_t blockCount) {
  CompressStreams<3>(states, blocks, blockCount);
}

}  // namespace md5_kernels
