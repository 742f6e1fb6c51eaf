// Runs each test of a suite on one digest kernel, forced for the test's
// length; the kernel chosen before comes back afterwards. A suite may also
// take each kernel against each reference digest.
#pragma once

#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "MD5Emulation.h"
#include "MD5References.h"
#include "digest/MD5Kernels.h"

// A kernel's index in its table, and the index of a reference digest.
using TAgainst = std::tuple<std::size_t, std::size_t>;

inline std::size_t KernelIndexOf(std::size_t kernel) { return kernel; }
inline std::size_t KernelIndexOf(const TAgainst& against) { return std::get<0>(against); }

// A test suite over the kernels of one table, each forced for the test's
// length: Table lists them, Current and Use read and set the one in use.
// A kernel this CPU cannot run runs as its stand-in: the tables with those
// kernels emulated take the family's place for the test, so that the
// choice reads them too. A kernel without one fails: every kernel is
// tested on every machine. TParam is a kernel's index, or a TAgainst.
template <class TInfo, std::span<const TInfo> (*Table)(), const TInfo& (*Current)(),
          void (*Use)(const TInfo&), class TParam = std::size_t>
class TForcedFrom : public testing::TestWithParam<TParam> {
 public:
  static std::vector<std::size_t> Indices() {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < Table().size(); ++i) indices.push_back(i);
    return indices;
  }
  static std::string Name(const testing::TestParamInfo<std::size_t>& info) {
    return Table()[info.param].Name;
  }
  // Every kernel against every reference the build has but itself: the
  // portable kernel is a reference too.
  static auto AgainstEach() {
    std::vector<TAgainst> pairs;
    for (std::size_t i = 0; i < Table().size(); ++i)
      for (std::size_t r = 0; r < Md5References().size(); ++r)
        if (std::string(Table()[i].Name) != Md5References()[r].Name) pairs.emplace_back(i, r);
    return testing::ValuesIn(pairs);
  }
  static std::string AgainstName(const testing::TestParamInfo<TAgainst>& info) {
    return std::string(Table()[std::get<0>(info.param)].Name) + "_against_" +
           Md5References()[std::get<1>(info.param)].Name;
  }

 protected:
  void SetUp() override {
    const std::size_t index = KernelIndexOf(this->GetParam());
    if (!Table()[index].Supported()) UseKernelTables(StandInDigestKernels(), StandInLanesKernels());
    const TInfo& kernel = Table()[index];
    ASSERT_TRUE(kernel.Supported()) << kernel.Name << " runs neither here nor as a stand-in";
    Use(kernel);
  }
  // The kernels in use are chosen afresh, from the family's tables.
  void TearDown() override { UseKernelTables({}, {}); }
  // The reference of a suite over TAgainst.
  const TMd5Reference& Reference() const {
    return Md5References()[std::get<1>(this->GetParam())];
  }
};

template <class TParam>
using TForcedKernelFrom =
    TForcedFrom<TDigestKernelInfo, DigestKernels, DigestKernel, UseDigestKernel, TParam>;
using TForcedKernel = TForcedKernelFrom<std::size_t>;
using TForcedKernelAgainst = TForcedKernelFrom<TAgainst>;

inline std::vector<std::size_t> KernelIndices() { return TForcedKernel::Indices(); }
inline std::string KernelName(const testing::TestParamInfo<std::size_t>& info) {
  return TForcedKernel::Name(info);
}

inline std::vector<std::uint8_t> RandomBytes(std::mt19937& random, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}
