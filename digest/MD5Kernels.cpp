// Chooses among the kernels of the processor family's tables
// (MD5KernelsX86.cpp or MD5KernelsGeneric.cpp, as the build picks).
#include "MD5Kernels.h"

namespace {

// The first kernel of a table, listed fastest first, that the choice takes
// here; the last one runs anywhere.
template <class Kernel, class Takes>
const Kernel& Fastest(std::span<const Kernel> kernels, Takes takes) {
  for (const Kernel& kernel : kernels)
    if (takes(kernel)) return kernel;
  // Reached when takes refuses every entry, so the last kernel is returned even then; the table
  // must not be empty.
  return kernels.back();
}

// Declared ahead because gCompress starts with its address, while its body needs DigestKernel,
// which in turn sets gCompress.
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
  // DigestKernel also points gCompress at the chosen kernel, so later calls skip this function.
  DigestKernel().Compress(state, blocks, blockCount);
}

}  // namespace

const TDigestKernelInfo& DigestKernel() {
  if (gKernel == nullptr)
    UseDigestKernel(Fastest(DigestKernels(), [](const TDigestKernelInfo& kernel) {
      // Outruns is asked only once Supported has said yes.
      return kernel.Supported() && kernel.Outruns();
    }));
  return *gKernel;
}

void UseDigestKernel(const TDigestKernelInfo& kernel) {
  // Only the address is kept, so the kernel must outlive its use; both variables change together,
  // so that DigestKernel and DigestCompress agree.
  gKernel = &kernel;
  gCompress = kernel.Compress;
}

std::span<const TDigestKernelInfo> DigestKernels() {
  return gDigestTable.empty() ? BuiltInDigestKernels() : gDigestTable;
}

// Replaces the table alone: a kernel already chosen stays in use.
void UseDigestKernels(std::span<const TDigestKernelInfo> kernels) { gDigestTable = kernels; }

void DigestCompress(std::uint32_t state[4], const std::uint8_t* blocks,
                    std::size_t blockCount) {
  gCompress(state, blocks, blockCount);
}

const TLanesKernelInfo& LanesKernel() {
  if (gLanesKernel == nullptr)
    gLanesKernel = &Fastest(LanesKernels(),
                            [](const TLanesKernelInfo& kernel) { return kernel.Supported(); });
  return *gLanesKernel;
}

void UseLanesKernel(const TLanesKernelInfo& kernel) { gLanesKernel = &kernel; }

std::span<const TLanesKernelInfo> LanesKernels() {
  return gLanesTable.empty() ? BuiltInLanesKernels() : gLanesTable;
}

void UseLanesKernels(std::span<const TLanesKernelInfo> kernels) { gLanesTable = kernels; }

// Starts from the first kernel, without asking runs about it, and moves on only to one that holds
// the whole batch with strictly faster lanes. For 5 streams and kernels of 16, 8 and 1 lanes with
// lane speeds 3, 4 and 9, the 8-lane one wins: the last is faster but too narrow. A batch wider
// than every later kernel keeps the first.
const TLanesKernelInfo& LanesKernelAmong(std::size_t streams,
                                         std::span<const TLanesKernelInfo> kernels,
                                         bool (*runs)(const TLanesKernelInfo&)) {
  const TLanesKernelInfo* best = &kernels.front();
  for (const TLanesKernelInfo& kernel : kernels.subspan(1)) {
    if (kernel.Lanes >= streams && kernel.LaneSpeed > best->LaneSpeed && runs(kernel))
      best = &kernel;
  }
  return *best;
}

const TLanesKernelInfo& LanesKernelFor(std::size_t streams) {
  const std::span<const TLanesKernelInfo> kernels = LanesKernels();
  // The index comes from pointer subtraction, so the kernel in use must be an element of this very
  // table, not a copy.
  const auto inUse = static_cast<std::size_t>(&LanesKernel() - kernels.data());
  return LanesKernelAmong(streams, kernels.subspan(inUse),
                          [](const TLanesKernelInfo& kernel) { return kernel.Supported(); });
}

void DigestLanesSingle(TLaneStates& states, const std::uint8_t* const* blocks,
                       std::size_t blockCount) {
  // Word is indexed by word, then lane, so lane 0 is gathered into four adjacent words for
  // DigestCompress and scattered back afterwards.
  std::uint32_t state[4] = {states.Word[0][0], states.Word[1][0], states.Word[2][0],
                            states.Word[3][0]};
  DigestCompress(state, blocks[0], blockCount);
  for (int w = 0; w < 4; ++w) states.Word[w][0] = state[w];
}
