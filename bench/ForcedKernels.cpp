// Linked into the bench's copy of the program, which must run on kernels
// other than those the CPU would choose: on a machine with more, the ones
// a lesser CPU would take. The program itself reads no setting; the bench
// build names the kernels (SUMVANE_FORCED_DIGEST, SUMVANE_FORCED_LANES),
// and they are forced before main, as the tests force theirs.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "digest/MD5Kernels.h"

namespace {

// The kernel of the given name, ending the program when the table has none
// or the CPU cannot run it, so that no figure is taken on another one.
template <class TInfo>
const TInfo& Named(std::span<const TInfo> table, const char* name) {
  for (const TInfo& kernel : table)
    if (std::strcmp(kernel.Name, name) == 0) {
      if (kernel.Supported()) return kernel;
      std::fprintf(stderr, "forced kernel %s: not supported by this CPU\n", name);
      std::exit(3);
    }
  std::fprintf(stderr, "forced kernel %s: not built in\n", name);
  std::exit(3);
}

const bool gForced = [] {
  UseDigestKernel(Named(DigestKernels(), SUMVANE_FORCED_DIGEST));
  UseLanesKernel(Named(LanesKernels(), SUMVANE_FORCED_LANES));
  return true;
}();

}  // namespace
