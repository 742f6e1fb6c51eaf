// Runs each test of a suite on one many-message kernel, forced for the
// test's length, and digests batches of messages through it directly: each
// message padded in full, the lanes fed runs of blocks of random lengths,
// a lane's digest taken when its last block is in.
#pragma once

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "digest/MD5.h"
#include "MD5KernelsFixture.h"
#include "digest/MD5Kernels.h"

using TBytes = std::vector<std::uint8_t>;

template <class TParam>
class TForcedLanesFrom
    : public TForcedFrom<TLanesKernelInfo, LanesKernels, LanesKernel, UseLanesKernel, TParam> {
 protected:
  static std::size_t Lanes() { return LanesKernel().Lanes; }
};
using TForcedLanesKernel = TForcedLanesFrom<std::size_t>;
using TForcedLanesKernelAgainst = TForcedLanesFrom<TAgainst>;

inline std::vector<std::size_t> LanesKernelIndices() { return TForcedLanesKernel::Indices(); }
inline std::string LanesKernelName(const testing::TestParamInfo<std::size_t>& info) {
  return TForcedLanesKernel::Name(info);
}

// The message with its padding and bit length, a whole number of blocks.
inline TBytes Padded(const TBytes& message) {
  TBytes padded = message;
  padded.push_back(0x80);
  while (padded.size() % 64 != 56) padded.push_back(0);
  const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
  for (int i = 0; i < 8; ++i) padded.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return padded;
}

// The digests of up to Lanes() messages, lane i digesting messages[i]; the
// lanes left over idle on zeros.
inline std::vector<std::string> LanesHex(const std::vector<TBytes>& messages,
                                         std::mt19937& random) {
  const TLanesKernelInfo& kernel = LanesKernel();
  std::vector<TBytes> padded;
  std::size_t most = 1;
  for (const TBytes& message : messages) {
    padded.push_back(Padded(message));
    most = std::max(most, padded.back().size() / 64);
  }
  const TBytes idle(64 * most);
  TLaneStates states{};
  for (std::size_t lane = 0; lane < kernel.Lanes; ++lane) {
    const std::uint32_t init[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    for (int w = 0; w < 4; ++w) states.Word[w][lane] = init[w];
  }
  std::vector<std::size_t> done(messages.size(), 0);
  std::vector<std::string> hex(messages.size());
  for (;;) {
    std::size_t fewest = 0;
    for (std::size_t i = 0; i < messages.size(); ++i) {
      const std::size_t left = padded[i].size() / 64 - done[i];
      if (left != 0 && (fewest == 0 || left < fewest)) fewest = left;
    }
    if (fewest == 0) break;
    const std::size_t run = std::uniform_int_distribution<std::size_t>(1, fewest)(random);
    const std::uint8_t* blocks[kMaxLanes];
    for (std::size_t lane = 0; lane < kernel.Lanes; ++lane) blocks[lane] = idle.data();
    for (std::size_t i = 0; i < messages.size(); ++i)
      if (done[i] * 64 < padded[i].size()) blocks[i] = padded[i].data() + 64 * done[i];
    kernel.Compress(states, blocks, run);
    for (std::size_t i = 0; i < messages.size(); ++i) {
      if (done[i] * 64 == padded[i].size()) continue;
      done[i] += run;
      if (done[i] * 64 != padded[i].size()) continue;
      std::uint32_t state[4];
      for (int w = 0; w < 4; ++w) state[w] = states.Word[w][i];
      TDigest digest;
      DigestEncode(digest.data(), state, 16);
      hex[i] = DigestToHex(digest);
    }
  }
  return hex;
}

// The batches every many-message kernel is checked on, for a kernel of the
// given number of lanes.
inline std::vector<std::vector<TBytes>> KernelBatches(std::size_t lanes, std::mt19937& random) {
  std::vector<std::vector<TBytes>> batches;
  const auto uniform = [&random](std::size_t low, std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(low, high)(random);
  };
  // Random lengths, most of them short, a few up to 3 MiB.
  for (int round = 0; round < 4; ++round) {
    std::vector<TBytes> batch;
    for (std::size_t lane = 0; lane < lanes; ++lane)
      batch.push_back(RandomBytes(random, uniform(0, 7) == 0 ? uniform(0, 3 << 20)
                                                               : uniform(0, 5000)));
    batches.push_back(std::move(batch));
  }
  // Each lane position the first to end and the last, and every offset of
  // the last block (55 and 56 move the length into a block of its own).
  for (std::size_t first = 0; first < lanes; ++first) {
    std::vector<TBytes> batch;
    for (std::size_t lane = 0; lane < lanes; ++lane)
      batch.push_back(RandomBytes(
          random, 64 * ((lane + lanes - first) % lanes) + (first * lanes + lane) % 64));
    batches.push_back(std::move(batch));
  }
  // One long stream among short ones, in each lane position.
  for (std::size_t longest = 0; longest < lanes; ++longest) {
    std::vector<TBytes> batch;
    for (std::size_t lane = 0; lane < lanes; ++lane)
      batch.push_back(RandomBytes(random, lane == longest ? (1 << 20) + 13 : uniform(0, 300)));
    batches.push_back(std::move(batch));
  }
  // Fewer streams than lanes, and none at all.
  for (std::size_t count = 0; count < lanes; ++count) {
    std::vector<TBytes> batch;
    for (std::size_t i = 0; i < count; ++i) batch.push_back(RandomBytes(random, uniform(0, 20000)));
    batches.push_back(std::move(batch));
  }
  return batches;
}
