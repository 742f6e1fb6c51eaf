// The MD5 compression kernels: the portable reference and the faster ones a
// CPU may offer, for one message and for many messages side by side. The
// single-message kernel is chosen once, on first use, for the whole
// process; the many-message kernel is chosen for each batch of files, by
// its size (LanesKernelFor).
//
// Each processor family lists its kernels in one table of its own
// (MD5KernelsX86.cpp, MD5KernelsGeneric.cpp), and the build compiles the
// one for its target; docs/performance.md says how to add a kernel.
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

// Which of a kernel's measured speeds a choice reads: the kind of CPU and the
// build's word size, whose registers differ. Each family names its kinds of
// CPU, widest vectors first (x86: one whose best is AVX-512, one whose best
// is AVX2 or less), told apart by the widest kernel a CPU runs: the kind is
// the last whose column gives that kernel a speed.
inline constexpr std::size_t kCpuKinds = 2;
struct TSpeedColumn {
  std::size_t CpuKind;
  bool Bits64;
};

// A kernel's speed over all its lanes, in MB/s, as measured on one CPU of a
// kind in a 64-bit and in a 32-bit build; 0 where that kind cannot run it.
struct TLanesSpeed {
  std::uint32_t Bits64;
  std::uint32_t Bits32;
};

struct TLanesKernelInfo {
  const char* Name;
  std::size_t Lanes;
  TLanesKernel Compress;
  bool (*Supported)();
  // Idle lanes cost as much as busy ones, so a small batch may finish
  // sooner on fewer lanes that each run faster.
  TLanesSpeed Speed[kCpuKinds];
};

// The family's table, from its own file: the single-message kernels fastest
// first, the last, portable one running anywhere; the many-message kernels
// widest first, the last of one lane through the single-message kernel.
// The kernels themselves are in the same namespace. It is the tests' seam:
// they build the family's kernel files, the table's among them, once more
// over plain-code intrinsics and name the namespace otherwise there
// (tests/CMakeLists.txt), so that those stand-ins link beside these.
namespace md5_kernels {

std::span<const TDigestKernelInfo> DigestTable();
std::span<const TLanesKernelInfo> LanesTable();

void CompressPortable(std::uint32_t state[4], const std::uint8_t* blocks,
                      std::size_t blockCount);
void CompressAvx512(std::uint32_t state[4], const std::uint8_t* blocks,
                    std::size_t blockCount);

void LanesSingle(TLaneStates& states, const std::uint8_t* const* blocks,
                 std::size_t blockCount);
void LanesScalarX2(TLaneStates& states, const std::uint8_t* const* blocks,
                   std::size_t blockCount);
void LanesScalarX3(TLaneStates& states, const std::uint8_t* const* blocks,
                   std::size_t blockCount);
void LanesAvx512(TLaneStates& states, const std::uint8_t* const* blocks,
                 std::size_t blockCount);
void LanesAvx512x32(TLaneStates& states, const std::uint8_t* const* blocks,
                    std::size_t blockCount);
void LanesAvx512x48(TLaneStates& states, const std::uint8_t* const* blocks,
                    std::size_t blockCount);
void LanesAvx2(TLaneStates& states, const std::uint8_t* const* blocks, std::size_t blockCount);
void LanesAvx2x16(TLaneStates& states, const std::uint8_t* const* blocks,
                  std::size_t blockCount);
void LanesAvx2x24(TLaneStates& states, const std::uint8_t* const* blocks,
                  std::size_t blockCount);

}  // namespace md5_kernels

// The tables the choice reads: the family's, unless a test put others in
// their place.
std::span<const TDigestKernelInfo> DigestKernels();
std::span<const TLanesKernelInfo> LanesKernels();

// The tests' seam: the tables to read from now on (empty ones for the
// family's again), the kernels in use to be chosen from them afresh.
void UseKernelTables(std::span<const TDigestKernelInfo> digest,
                     std::span<const TLanesKernelInfo> lanes);

// The single-message kernel in use: the first one the CPU supports and
// runs fastest, unless one was forced.
const TDigestKernelInfo& DigestKernel();
// Uses the given kernel of DigestKernels() from now on; for tests and
// benchmarks, which must pass only kernels that the CPU supports.
void UseDigestKernel(const TDigestKernelInfo& kernel);

// Compresses through the single-message kernel in use.
void DigestCompress(std::uint32_t state[4], const std::uint8_t* blocks,
                    std::size_t blockCount);

// The widest many-message kernel the CPU supports, unless one of
// LanesKernels() was forced: every batch goes to it or one after it.
const TLanesKernelInfo& LanesKernel();
void UseLanesKernel(const TLanesKernelInfo& kernel);

// The column of the speeds that this process reads: the kind that the
// kernel in use tells, and this build's word size.
TSpeedColumn SpeedColumnHere();

// The kernel for a batch of the given number of streams: of the kernel in
// use and those after it in the table that the CPU supports, the one that
// digests the batch soonest by the speeds measured on this kind of CPU.
const TLanesKernelInfo& LanesKernelFor(std::size_t streams);

// The same choice among the given kernels, the last of them the one-lane
// kernel, by the given column of their speeds, where runs tells which the
// CPU runs: the choice of another CPU or build, for tests. The time is that
// of streams of one length, as when copies of a file are compared: whole
// rounds of all the kernel's lanes, each taking one lane's time, then the
// streams left over, in one more round while they outrun the last kernel
// (LanesOutrunOne), one after another on it otherwise. Of kernels that
// finish together, the one with fewer lanes holds fewer files open.
const TLanesKernelInfo& LanesKernelAmong(std::size_t streams,
                                         std::span<const TLanesKernelInfo> kernels,
                                         TSpeedColumn column,
                                         bool (*runs)(const TLanesKernelInfo&));

// Whether busy streams on the kernel's lanes still digest faster than they
// would one after another on the single-message kernel (the table's last,
// one-lane kernel), by the given column.
bool LanesOutrunOne(const TLanesKernelInfo& kernel, std::size_t busy, TSpeedColumn column,
                    std::span<const TLanesKernelInfo> kernels);
bool LanesOutrunOne(const TLanesKernelInfo& kernel, std::size_t busy);
