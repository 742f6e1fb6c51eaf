// The portable MD5 compression function, the reference for every other
// kernel, one message at a time (the steps are MD5ScalarSteps.h's), and
// the one-lane many-message kernel that every family has.
#include <utility>

#include "MD5Kernels.h"
#include "MD5ScalarSteps.h"

namespace {

using md5::scalar::u32;

template <std::size_t... I>
[[gnu::always_inline]] inline void Steps(u32 (&r)[4], const std::uint8_t* block,
                                         std::index_sequence<I...>) {
  (md5::scalar::Step<static_cast<int>(I)>(r, block), ...);
}

void CompressBlock(u32 state[4], const std::uint8_t* x) {
  u32 r[4] = {state[0], state[1], state[2], state[3]};
  Steps(r, x, std::make_index_sequence<64>());
  for (int w = 0; w < 4; ++w) state[w] += r[w];
}

}  // namespace

namespace md5_kernels {

// The message words are read straight from the caller's block, so no copy
// of them is left behind to wipe.
// Aligned, so that how the long loop body falls into the decoded-uop cache
// does not change from one program to the next.
[[gnu::aligned(64)]] void CompressPortable(std::uint32_t state[4], const std::uint8_t* blocks,
                                           std::size_t blockCount) {
  for (std::size_t i = 0; i < blockCount; ++i) CompressBlock(state, blocks + 64 * i);
}

// One lane, through the single-message kernel in use.
void LanesSingle(TLaneStates& states, const std::uint8_t* const* blocks,
                 std::size_t blockCount) {
  std::uint32_t state[4] = {states.Word[0][0], states.Word[1][0], states.Word[2][0],
                            states.Word[3][0]};
  DigestCompress(state, blocks[0], blockCount);
  for (int w = 0; w < 4; ++w) states.Word[w][0] = state[w];
}

}  // namespace md5_kernels
