// The MD5 compression kernels: the portable reference and the faster ones a
// CPU may offer, for one message and for many messages side by side. One of
// each kind is chosen once, on first use, for the whole process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Folds blockCount consecutive 64-byte blocks into state.
using TDigestKernel = void (*)(std::uint32_t state[4], const std::uint8_t* blocks,
                               std::size_t blockCount);

struct TDigestKernelInfo {
  const char* Name;
  TDigestKernel Compress;
  // Whether the CPU runs it, and, where it does, whether it runs faster
  // there than the kernels after it: a kernel is chosen only then, and
  // tested wherever it runs.
  bool (*Supported)();
  bool (*Outruns)();
};

// Every kernel built in, fastest first; the last, portable one runs anywhere.
// Each processor family lists them in a file of its own (MD5KernelsX86.cpp,
// MD5KernelsGeneric.cpp), and the build compiles the one for its target.
std::span<const TDigestKernelInfo> BuiltInDigestKernels();
// The table the choice reads: the built-in one, unless a test put one of
// the same kernels' stand-ins in its place.
std::span<const TDigestKernelInfo> DigestKernels();
// For tests: the table to read from now on, an empty one for the built-in
// one again.
void UseDigestKernels(std::span<const TDigestKernelInfo> kernels);

// The kernel in use: the first one the CPU supports and runs fastest, unless
// one was forced.
const TDigestKernelInfo& DigestKernel();

// Uses the given kernel from now on; for tests and benchmarks, which must
// pass only kernels that the CPU supports.
void UseDigestKernel(const TDigestKernelInfo& kernel);

// Compresses through the kernel in use.
void DigestCompress(std::uint32_t state[4], const std::uint8_t* blocks,
                    std::size_t blockCount);

// The kernels themselves; all but the portable one exist only in the builds
// for their processor family.
void DigestCompressPortable(std::uint32_t state[4], const std::uint8_t* blocks,
                            std::size_t blockCount);
void DigestCompressAvx512(std::uint32_t state[4], const std::uint8_t* blocks,
                          std::size_t blockCount);

// The states of up to kMaxLanes messages compressed side by side, word w of
// lane i in Word[w][i], so that each word of every lane is one vector.
inline constexpr std::size_t kMaxLanes = 48;
struct TLaneStates {
  alignas(64) std::uint32_t Word[4][kMaxLanes];
};

// Folds blockCount consecutive 64-byte blocks, starting at blocks[i], into
// lane i, for each of the kernel's lanes; a lane with nothing to digest
// must still point at blockCount readable blocks.
using TLanesKernel = void (*)(TLaneStates& states, const std::uint8_t* const* blocks,
                              std::size_t blockCount);

struct TLanesKernelInfo {
  const char* Name;
  std::size_t Lanes;
  // Below this many streams the single-stream kernel digests them faster.
  std::size_t MinStreams;
  // One lane's speed over the portable single-stream kernel's, on the CPUs
  // measured: idle lanes cost as much as busy ones, so a batch that fits a
  // narrower kernel whose lanes each run faster goes there.
  double LaneSpeed;
  TLanesKernel Compress;
  bool (*Supported)();
};

// Every many-message kernel built in, fastest first, listed beside the
// family's single-stream ones; the last, of one lane through the
// single-stream kernel, runs anywhere.
std::span<const TLanesKernelInfo> BuiltInLanesKernels();
// The table the choice reads: the built-in one, unless a test put one of
// the same kernels' stand-ins in its place.
std::span<const TLanesKernelInfo> LanesKernels();
const TLanesKernelInfo& LanesKernel();
void UseLanesKernel(const TLanesKernelInfo& kernel);
// For tests, as UseDigestKernels; the kernel in use must then be forced
// from the same table.
void UseLanesKernels(std::span<const TLanesKernelInfo> kernels);

// The kernel for a batch of the given number of streams: of the kernel in
// use and those after it in the table that the CPU supports and that hold
// every stream, the one whose lanes each run fastest.
const TLanesKernelInfo& LanesKernelFor(std::size_t streams);

// The same choice among kernels, the first of them the one in use, where
// runs tells which the CPU runs: the choice another CPU makes, for tests.
const TLanesKernelInfo& LanesKernelAmong(std::size_t streams,
                                         std::span<const TLanesKernelInfo> kernels,
                                         bool (*runs)(const TLanesKernelInfo&));

// The many-message kernels; the one-lane one is in every build.
void DigestLanesSingle(TLaneStates& states, const std::uint8_t* const* blocks,
                       std::size_t blockCount);
void DigestLanesAvx512(TLaneStates& states, const std::uint8_t* const* blocks,
                       std::size_t blockCount);
void DigestLanesAvx512x32(TLaneStates& states, const std::uint8_t* const* blocks,
                          std::size_t blockCount);
void DigestLanesAvx512x48(TLaneStates& states, const std::uint8_t* const* blocks,
                          std::size_t blockCount);
void DigestLanesAvx2(TLaneStates& states, const std::uint8_t* const* blocks,
                     std::size_t blockCount);
void DigestLanesAvx2x16(TLaneStates& states, const std::uint8_t* const* blocks,
                        std::size_t blockCount);
void DigestLanesAvx2x24(TLaneStates& states, const std::uint8_t* const* blocks,
                        std::size_t blockCount);
