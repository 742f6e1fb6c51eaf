// The digests every kernel is checked against: the portable kernel's, the
// reference of every other kernel, and libcrypto's MD5, an implementation
// of its own, where the build has it. Each build lists its references in a
// file of its own (MD5ReferencesOpenSsl.cpp, MD5ReferencesPortable.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "digest/MD5Kernels.h"
#include "support/Md5Reference.h"

struct TMd5Reference {
  const char* Name;
  std::string (*Hex)(const std::vector<std::uint8_t>& bytes);
};

std::span<const TMd5Reference> Md5References();

// The digest by the portable kernel, whatever kernel is in use.
inline std::string PortableHex(const std::vector<std::uint8_t>& bytes) {
  const TDigestKernelInfo& saved = DigestKernel();
  UseDigestKernel(DigestKernels().back());
  const std::string hex = HexOf(bytes.data(), bytes.size());
  UseDigestKernel(saved);
  return hex;
}
