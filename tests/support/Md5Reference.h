// What the digest tests check against: the RFC 1321 suite, and the digest of
// bytes fed in one piece or in random pieces.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "digest/MD5.h"

struct TRfcVector {
  const char* Message;
  const char* Hex;
};

inline constexpr TRfcVector kRfcSuite[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"1234567890123456789012345678901234567890123456789012345678901234567890"
     "1234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
};

inline std::string HexOf(const void* bytes, std::size_t size) {
  TDigestContext context;
  DigestInit(context);
  DigestUpdate(context, bytes, static_cast<std::uint32_t>(size));
  return DigestToHex(DigestFinal(context));
}

// The digest of the bytes fed in pieces of random lengths up to maxPiece,
// empty pieces included.
inline std::string SplitHex(const void* bytes, std::size_t size, std::mt19937& random,
                            std::size_t maxPiece) {
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  TDigestContext context;
  DigestInit(context);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t piece =
        std::uniform_int_distribution<std::size_t>(0, maxPiece)(random) % (size - done + 1);
    DigestUpdate(context, data + done, static_cast<std::uint32_t>(piece));
    done += piece;
  }
  return DigestToHex(DigestFinal(context));
}

// The digest of the bytes fed one at a time.
inline std::string BytewiseHex(const void* bytes, std::size_t size) {
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  TDigestContext context;
  DigestInit(context);
  for (std::size_t i = 0; i < size; ++i) DigestUpdate(context, data + i, 1);
  return DigestToHex(DigestFinal(context));
}
