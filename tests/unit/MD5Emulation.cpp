#include "MD5Emulation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The family's table as its emulated build has it: the same rows, each
// kernel built over plain-code intrinsics (tests/CMakeLists.txt names the
// kernels' namespace so there).
namespace md5_emulated_kernels {
std::span<const TDigestKernelInfo> DigestTable();
std::span<const TLanesKernelInfo> LanesTable();
}  // namespace md5_emulated_kernels

namespace {

bool Always() { return true; }

// A copy of the family's table, each kernel the CPU cannot run taken from
// the emulated one's row.
template <class TInfo>
std::vector<TInfo> WithStandIns(std::span<const TInfo> builtIn, std::span<const TInfo> emulated) {
  if (builtIn.size() != emulated.size()) {
    std::fprintf(stderr, "the emulated kernel table is not the family's\n");
    std::abort();
  }
  std::vector<TInfo> kernels(builtIn.begin(), builtIn.end());
  for (std::size_t i = 0; i < kernels.size(); ++i) {
    if (std::strcmp(kernels[i].Name, emulated[i].Name) != 0) {
      std::fprintf(stderr, "emulated kernel %s in the place of %s\n", emulated[i].Name,
                   kernels[i].Name);
      std::abort();
    }
    if (kernels[i].Supported()) continue;
    kernels[i].Compress = emulated[i].Compress;
    kernels[i].Supported = Always;
  }
  return kernels;
}

}  // namespace

std::span<const TDigestKernelInfo> StandInDigestKernels() {
  static const std::vector<TDigestKernelInfo> table =
      WithStandIns(md5_kernels::DigestTable(), md5_emulated_kernels::DigestTable());
  return table;
}

std::span<const TLanesKernelInfo> StandInLanesKernels() {
  static const std::vector<TLanesKernelInfo> table =
      WithStandIns(md5_kernels::LanesTable(), md5_emulated_kernels::LanesTable());
  return table;
}
