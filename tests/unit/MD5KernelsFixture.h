// Runs each test of a suite on one digest kernel, forced for the test's
// length; the kernel chosen before comes back afterwards.
#pragma once

#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "digest/MD5Kernels.h"

// A test suite over the kernels of one table, each forced for the test's
// length: Table lists them, Current and Use read and set the one in use.
template <class TInfo, std::span<const TInfo> (*Table)(), const TInfo& (*Current)(),
          void (*Use)(const TInfo&)>
class TForcedFrom : public testing::TestWithParam<std::size_t> {
 public:
  static std::vector<std::size_t> Indices() {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < Table().size(); ++i) indices.push_back(i);
    return indices;
  }
  static std::string Name(const testing::TestParamInfo<std::size_t>& info) {
    return Table()[info.param].Name;
  }

 protected:
  void SetUp() override {
    const TInfo& kernel = Table()[GetParam()];
    if (!kernel.Supported()) GTEST_SKIP() << kernel.Name << " is not supported here";
    FSaved = &Current();
    Use(kernel);
  }
  void TearDown() override {
    if (FSaved != nullptr) Use(*FSaved);
  }

 private:
  const TInfo* FSaved = nullptr;
};

using TForcedKernel =
    TForcedFrom<TDigestKernelInfo, DigestKernels, DigestKernel, UseDigestKernel>;

inline std::vector<std::size_t> KernelIndices() { return TForcedKernel::Indices(); }
inline std::string KernelName(const testing::TestParamInfo<std::size_t>& info) {
  return TForcedKernel::Name(info);
}
