#include "MD5Emulation.h"

#include <cstring>
#include <vector>

// The emulated builds of digest/MD5TransformAvx512.cpp and
// digest/MD5LanesAvx512.cpp, their kernels renamed.
void EmulatedDigestCompressAvx512(std::uint32_t state[4], const std::uint8_t* blocks,
                                  std::size_t blockCount);
void EmulatedDigestLanesAvx512(TLaneStates& states, const std::uint8_t* const* blocks,
                               std::size_t blockCount);
void EmulatedDigestLanesAvx512x32(TLaneStates& states, const std::uint8_t* const* blocks,
                                  std::size_t blockCount);
void EmulatedDigestLanesAvx512x48(TLaneStates& states, const std::uint8_t* const* blocks,
                                  std::size_t blockCount);

namespace {

bool Always() { return true; }

template <class TKernel>
struct TEmulated {
  const char* Name;
  TKernel Compress;
};

constexpr TEmulated<TDigestKernel> kEmulated[] = {
    {"avx512vl", EmulatedDigestCompressAvx512},
};

constexpr TEmulated<TLanesKernel> kEmulatedLanes[] = {
    {"avx512x48", EmulatedDigestLanesAvx512x48},
    {"avx512x32", EmulatedDigestLanesAvx512x32},
    {"avx512x16", EmulatedDigestLanesAvx512},
};

// A copy of the built-in table, each kernel the CPU cannot run that has an
// emulation taking it, as supported.
template <class TInfo, class TKernel, std::size_t N>
std::vector<TInfo> WithEmulated(std::span<const TInfo> builtIn,
                                const TEmulated<TKernel> (&emulated)[N]) {
  std::vector<TInfo> kernels(builtIn.begin(), builtIn.end());
  for (TInfo& kernel : kernels)
    for (const TEmulated<TKernel>& stand : emulated)
      if (!kernel.Supported() && std::strcmp(kernel.Name, stand.Name) == 0) {
        kernel.Compress = stand.Compress;
        kernel.Supported = Always;
      }
  return kernels;
}

}  // namespace

std::span<const TDigestKernelInfo> EmulatedDigestKernels() {
  static const std::vector<TDigestKernelInfo> table =
      WithEmulated(BuiltInDigestKernels(), kEmulated);
  return table;
}

std::span<const TLanesKernelInfo> EmulatedLanesKernels() {
  static const std::vector<TLanesKernelInfo> table =
      WithEmulated(BuiltInLanesKernels(), kEmulatedLanes);
  return table;
}
