// The digest routines the timer runs side by side: each kernel, the
// many-message ones on a message per lane, and where the build has it,
// OpenSSL's MD5.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TContestant {
  std::string Name;
  // Runs `iterations` updates of `size` bytes on one running context.
  void (*Run)(const void* owner, const std::uint8_t* input, std::size_t size,
              std::size_t iterations);
  const void* Owner;
  // Messages digested side by side, each of `size` bytes per update.
  std::size_t Streams = 1;
};

// Empty where the build has no OpenSSL.
std::vector<TContestant> OpenSslContestants();
