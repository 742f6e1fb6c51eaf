// Chooses among the kernels of the processor family's tables: the
// single-message kernel once, the many-message one for each batch.
#include <algorithm>

#include "MD5Kernels.h"

namespace {

// The first kernel of a table, listed fastest first, that the choice takes
// here; the last one runs anywhere.
template <class Kernel, class Takes>
const Kernel& First(std::span<const Kernel> kernels, Takes takes) {
  for (const Kernel& kernel : kernels)
    if (takes(kernel)) return kernel;
  return kernels.back();
}

void ChooseAndCompress(std::uint32_t state[4], const std::uint8_t* blocks,
                       std::size_t blockCount);

// Starts at the chooser, so the CPU is asked once, on first use, and no
// later call pays for a check.
const TDigestKernelInfo* gKernel = nullptr;
TDigestKernel gCompress = ChooseAndCompress;
const TLanesKernelInfo* gLanesKernel = nullptr;
std::span<const TDigestKernelInfo> gDigestTable;
std::span<const TLanesKernelInfo> gLanesTable;

void ChooseAndCompress(std::uint32_t state[4], const std::uint8_t* blocks,
                       std::size_t blockCount) {
  DigestKernel().Compress(state, blocks, blockCount);
}

std::uint32_t Rate(const TLanesKernelInfo& kernel, TSpeedColumn column) {
  const TLanesSpeed& speed = kernel.Speed[column.CpuKind];
  return column.Bits64 ? speed.Bits64 : speed.Bits32;
}

// The time a kernel takes on a batch of streams of one length, times its
// rate and the last kernel's: whole rounds of all its lanes, then the
// streams left over, on the lanes while they outrun the last kernel, one
// after another on it otherwise. Integers, so that equal speeds give
// equal times.
std::uint64_t ScaledTime(const TLanesKernelInfo& kernel, std::size_t streams,
                         std::uint64_t lastRate, TSpeedColumn column) {
  const std::uint64_t rounds = streams / kernel.Lanes, left = streams % kernel.Lanes;
  std::uint64_t time = rounds * kernel.Lanes * lastRate;
  if (left != 0)
    time += left * Rate(kernel, column) > kernel.Lanes * lastRate ? kernel.Lanes * lastRate
                                                                 : left * Rate(kernel, column);
  return time;
}

// Whether a digests the batch sooner than b, or as soon with fewer lanes.
bool Sooner(const TLanesKernelInfo& a, const TLanesKernelInfo& b, std::size_t streams,
            std::uint64_t lastRate, TSpeedColumn column) {
  const std::uint64_t timeA = ScaledTime(a, streams, lastRate, column) * Rate(b, column);
  const std::uint64_t timeB = ScaledTime(b, streams, lastRate, column) * Rate(a, column);
  return timeA != timeB ? timeA < timeB : a.Lanes < b.Lanes;
}

}  // namespace

std::span<const TDigestKernelInfo> DigestKernels() {
  return gDigestTable.empty() ? md5_kernels::DigestTable() : gDigestTable;
}

std::span<const TLanesKernelInfo> LanesKernels() {
  return gLanesTable.empty() ? md5_kernels::LanesTable() : gLanesTable;
}

void UseKernelTables(std::span<const TDigestKernelInfo> digest,
                     std::span<const TLanesKernelInfo> lanes) {
  gDigestTable = digest;
  gLanesTable = lanes;
  gKernel = nullptr;
  gCompress = ChooseAndCompress;
  gLanesKernel = nullptr;
}

const TDigestKernelInfo& DigestKernel() {
  if (gKernel == nullptr)
    UseDigestKernel(First(DigestKernels(), [](const TDigestKernelInfo& kernel) {
      return kernel.Supported() && kernel.Outruns();
    }));
  return *gKernel;
}

void UseDigestKernel(const TDigestKernelInfo& kernel) {
  gKernel = &kernel;
  gCompress = kernel.Compress;
}

void DigestCompress(std::uint32_t state[4], const std::uint8_t* blocks,
                    std::size_t blockCount) {
  gCompress(state, blocks, blockCount);
}

const TLanesKernelInfo& LanesKernel() {
  if (gLanesKernel == nullptr)
    gLanesKernel =
        &First(LanesKernels(), [](const TLanesKernelInfo& kernel) { return kernel.Supported(); });
  return *gLanesKernel;
}

void UseLanesKernel(const TLanesKernelInfo& kernel) { gLanesKernel = &kernel; }

TSpeedColumn SpeedColumnHere() {
  TSpeedColumn column{0, sizeof(void*) == 8};
  for (std::size_t kind = 1; kind < kCpuKinds; ++kind)
    if (Rate(LanesKernel(), {kind, column.Bits64}) != 0) column.CpuKind = kind;
  return column;
}

const TLanesKernelInfo& LanesKernelAmong(std::size_t streams,
                                         std::span<const TLanesKernelInfo> kernels,
                                         TSpeedColumn column,
                                         bool (*runs)(const TLanesKernelInfo&)) {
  const std::uint64_t lastRate = Rate(kernels.back(), column);
  const TLanesKernelInfo* best = &kernels.front();
  for (const TLanesKernelInfo& kernel : kernels.subspan(1))
    if (Rate(kernel, column) != 0 && runs(kernel) &&
        (Rate(*best, column) == 0 || Sooner(kernel, *best, streams, lastRate, column)))
      best = &kernel;
  return *best;
}

// From the kernel in use on: the table's kernels before it are wider than
// a test or benchmark that forced it wants.
const TLanesKernelInfo& LanesKernelFor(std::size_t streams) {
  const TLanesKernelInfo& inUse = LanesKernel();
  const std::span<const TLanesKernelInfo> kernels = LanesKernels();
  const auto from = std::find_if(kernels.begin(), kernels.end(),
                                 [&inUse](const TLanesKernelInfo& k) { return &k == &inUse; });
  if (from == kernels.end()) return inUse;
  return LanesKernelAmong(streams, std::span(from, kernels.end()), SpeedColumnHere(),
                          [](const TLanesKernelInfo& kernel) { return kernel.Supported(); });
}

bool LanesOutrunOne(const TLanesKernelInfo& kernel, std::size_t busy, TSpeedColumn column,
                    std::span<const TLanesKernelInfo> kernels) {
  return busy * Rate(kernel, column) > kernel.Lanes * Rate(kernels.back(), column);
}

bool LanesOutrunOne(const TLanesKernelInfo& kernel, std::size_t busy) {
  return LanesOutrunOne(kernel, busy, SpeedColumnHere(), LanesKernels());
}
