// Keeps the compiler from moving operations across a vector value, in the
// register that holds it: the vector kernels pin the shape of their steps
// with it. The one seam here: the tests build those files over plain-code
// intrinsics without the instruction set (tests/emulation), whose vectors
// live in memory, where the order is the compiler's.
#pragma once

namespace md5 {

template <class V>
[[gnu::always_inline]] inline void Pin(V& value) {
#if defined(__AVX__)
  __asm__("" : "+v"(value));
#else
  (void)value;
#endif
}

}  // namespace md5
