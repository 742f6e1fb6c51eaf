/*
 * Offers OpenSSL's MD5 to the timer as one single-stream contestant, whose null owner goes unread.
 */
#include <openssl/md5.h>

#include "Contestants.h"

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void RunOpenSsl(const void*, const std::uint8_t* input, std::size_t size,
                std::size_t iterations) {
  MD5_CTX context;
  MD5_Init(&context);
  for (std::size_t i = 0; i < iterations; ++i) MD5_Update(&context, input, size);
  // No MD5_Final reads the context, so this makes its bytes count as used and the updates stay.
  __asm__ __volatile__("" : : "r"(&context) : "memory");
}
#pragma GCC diagnostic pop

}  // namespace

std::vector<TContestant> OpenSslContestants() { return {{"openssl", RunOpenSsl, nullptr}}; }
