// libcrypto's MD5, an implementation independent of ours.
#pragma once

#include <openssl/md5.h>

#include <cstring>
#include <string>
#include <vector>

#include "digest/MD5.h"

inline std::string OpenSslHex(const std::vector<std::uint8_t>& bytes) {
  unsigned char digest[16];
  // The one-shot MD5 is deprecated, but stays the plainest reference.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  MD5(bytes.data(), bytes.size(), digest);
#pragma GCC diagnostic pop
  TDigest copy;
  std::memcpy(copy.data(), digest, 16);
  return DigestToHex(copy);
}
