// The many-message compression, over the vector operations of one
// instruction set (MD5LanesAvx512.cpp, MD5LanesAvx2.cpp): one message in
// each 32-bit lane, the lanes' blocks turned into one vector per message
// word, the 64 steps of the schedule, the states folded in. Within a group
// of kLanes lanes each step still waits on the one before, six operations
// deep; Groups such groups side by side, a step of each in turn, give the
// core independent work while each chain waits, so that the steps are bound
// by throughput, not latency.
//
// TOps gives the vector type V, its number of lanes kLanes (8 or 16), and
// Load, Store, Add, UnpackLo32, UnpackHi32, UnpackLo64, UnpackHi64,
// GatherTiles, AddAuxiliary<round> (a sum plus the round's function of b, c
// and d, added in the order that waits least for b) and RotateLeft<bits>. Its file is compiled
// for its instruction set as a whole, so these carry no target of their own,
// and keeps TOps in an unnamed namespace, so what it instantiates here is
// its own and no other file links to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "MD5Kernels.h"
#include "MD5Pin.h"
#include "MD5Schedule.h"

namespace md5 {

// Words kLanes * h to kLanes * h + kLanes - 1 of lane i as row i, turned
// into vectors, word k of every lane in x[k]: 32-bit then 64-bit unpacks
// transpose each 4 x 4 tile, tile[4 * g + m] holding, in 128-bit chunk c,
// word 4c + m of lanes 4g to 4g + 3; GatherTiles puts the tiles of each
// word into one vector.
template <class TOps>
[[gnu::always_inline]] inline void LoadWords(typename TOps::V x[16],
                                             const std::uint8_t* const* blocks,
                                             std::size_t offset) {
  using V = typename TOps::V;
  constexpr std::size_t kLanes = TOps::kLanes;
  for (std::size_t h = 0; h < 16 / kLanes; ++h) {
    V row[kLanes];
    for (std::size_t i = 0; i < kLanes; ++i) row[i] = TOps::Load(blocks[i] + offset + 4 * kLanes * h);
    V pair[kLanes];
    for (std::size_t i = 0; i < kLanes; i += 2) {
      pair[i] = TOps::UnpackLo32(row[i], row[i + 1]);
      pair[i + 1] = TOps::UnpackHi32(row[i], row[i + 1]);
    }
    V tile[kLanes];
    for (std::size_t g = 0; g < kLanes / 4; ++g) {
      const V* p = pair + 4 * g;
      tile[4 * g] = TOps::UnpackLo64(p[0], p[2]);
      tile[4 * g + 1] = TOps::UnpackHi64(p[0], p[2]);
      tile[4 * g + 2] = TOps::UnpackLo64(p[1], p[3]);
      tile[4 * g + 3] = TOps::UnpackHi64(p[1], p[3]);
    }
    TOps::GatherTiles(tile, x + kLanes * h);
  }
}

// Each step's constant in each of N lanes, for the steps to add from
// memory: gcc makes a splat of an immediate a move, a transfer and a
// broadcast, in every block.
template <std::size_t N>
struct TSplatT {
  alignas(64) std::uint32_t Step[64][N];
};
// Of TOps, not of N, so that each kernel's file keeps its own.
template <class TOps>
inline constexpr TSplatT<TOps::kLanes> kSplatT = [] {
  TSplatT<TOps::kLanes> splat{};
  for (int i = 0; i < 64; ++i)
    for (std::uint32_t& word : splat.Step[i]) word = kT[i];
  return splat;
}();

// Step I of the schedule, on the register that plays a in it; t holds the
// steps' constants.
template <class TOps, int I>
[[gnu::always_inline]] inline void LanesStep(typename TOps::V (&r)[4],
                                             const typename TOps::V* x,
                                             const std::uint32_t (*t)[TOps::kLanes]) {
  using V = typename TOps::V;
  constexpr int kA = RoleA(I);
  const V b = r[(kA + 1) % 4], c = r[(kA + 2) % 4], d = r[(kA + 3) % 4];
  V sum = TOps::Add(TOps::Add(r[kA], x[kWord[I]]), TOps::Load(t[I]));
  // Pinned, or gcc adds the message word and constant after the round's
  // function, one add more on the chain.
  Pin(sum);
  const V a = TOps::template AddAuxiliary<Round(I)>(sum, b, c, d);
  r[kA] = TOps::Add(TOps::template RotateLeft<Shift(I)>(a), b);
}

// Step I in every group, one after another.
template <class TOps, std::size_t Groups, int I>
[[gnu::always_inline]] inline void GroupsStep(typename TOps::V (&r)[Groups][4],
                                              const typename TOps::V (&x)[Groups][16],
                                              const std::uint32_t (*t)[TOps::kLanes]) {
  for (std::size_t g = 0; g < Groups; ++g) LanesStep<TOps, I>(r[g], x[g], t);
}

template <class TOps, std::size_t Groups, std::size_t... I>
[[gnu::always_inline]] inline void GroupsSteps(typename TOps::V (&r)[Groups][4],
                                               const typename TOps::V (&x)[Groups][16],
                                               const std::uint32_t (*t)[TOps::kLanes],
                                               std::index_sequence<I...>) {
  (GroupsStep<TOps, Groups, static_cast<int>(I)>(r, x, t), ...);
}

// Lanes kLanes * g to kLanes * g + kLanes - 1 form group g.
template <class TOps, std::size_t Groups = 1>
void CompressLanes(TLaneStates& states, const std::uint8_t* const* blocks,
                   std::size_t blockCount) {
  using V = typename TOps::V;
  constexpr std::size_t kLanes = TOps::kLanes;
  static_assert(kLanes * Groups <= kMaxLanes);
  // Hidden from the optimiser, which would fold the loads back into splats.
  const std::uint32_t(*t)[kLanes] = kSplatT<TOps>.Step;
  __asm__("" : "+r"(t));
  V s[Groups][4];
  for (std::size_t g = 0; g < Groups; ++g)
    for (int w = 0; w < 4; ++w) s[g][w] = TOps::Load(states.Word[w] + kLanes * g);
  for (std::size_t i = 0; i < blockCount; ++i) {
    V x[Groups][16];
    for (std::size_t g = 0; g < Groups; ++g) LoadWords<TOps>(x[g], blocks + kLanes * g, 64 * i);
    V r[Groups][4];
    for (std::size_t g = 0; g < Groups; ++g)
      for (int w = 0; w < 4; ++w) r[g][w] = s[g][w];
    GroupsSteps<TOps, Groups>(r, x, t, std::make_index_sequence<64>());
    for (std::size_t g = 0; g < Groups; ++g)
      for (int w = 0; w < 4; ++w) s[g][w] = TOps::Add(s[g][w], r[g][w]);
  }
  for (std::size_t g = 0; g < Groups; ++g)
    for (int w = 0; w < 4; ++w) TOps::Store(states.Word[w] + kLanes * g, s[g][w]);
}

}  // namespace md5
