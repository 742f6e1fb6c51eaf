// Runs each test of a suite on one digest kernel, forced for the test's
// length; the kernel chosen before comes back afterwards.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "digest/MD5Kernels.h"

class TForcedKernel : public testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override {
    const TDigestKernelInfo& kernel = DigestKernels()[GetParam()];
    if (!kernel.Supported()) GTEST_SKIP() << kernel.Name << " is not supported here";
    FSaved = &DigestKernel();
    UseDigestKernel(kernel);
  }
  void TearDown() override {
    if (FSaved != nullptr) UseDigestKernel(*FSaved);
  }

 private:
  const TDigestKernelInfo* FSaved = nullptr;
};

inline std::vector<std::size_t> KernelIndices() {
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < DigestKernels().size(); ++i) indices.push_back(i);
  return indices;
}

inline std::string KernelName(const testing::TestParamInfo<std::size_t>& info) {
  return DigestKernels()[info.param].Name;
}
