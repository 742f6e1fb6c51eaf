#include "CpuFeatures.h"

#include <cpuid.h>

#include <cstdint>

namespace {

constexpr unsigned kOsXsave = 1u << 27;      // CPUID 1, ECX
constexpr unsigned kAvx512F = 1u << 16;      // CPUID 7.0, EBX
constexpr unsigned kAvx512Vl = 1u << 31;     // CPUID 7.0, EBX
// XCR0: SSE and AVX state, opmask, upper halves of zmm0-15, zmm16-31.
constexpr std::uint64_t kAvx512State = 0xE6;

std::uint64_t EnabledStateMask() {
  std::uint32_t low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return static_cast<std::uint64_t>(high) << 32 | low;
}

}  // namespace

bool CpuHasAvx512Vl() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || (ecx & kOsXsave) == 0) return false;
  // Without the operating system's consent the instructions would fault.
  if ((EnabledStateMask() & kAvx512State) != kAvx512State) return false;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return (ebx & kAvx512F) != 0 && (ebx & kAvx512Vl) != 0;
}
