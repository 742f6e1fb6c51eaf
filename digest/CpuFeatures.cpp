#include "CpuFeatures.h"

#include <cpuid.h>

#include <cstdint>

namespace {

constexpr unsigned kOsXsave = 1u << 27;      // CPUID 1, ECX
constexpr unsigned kAvx = 1u << 28;          // CPUID 1, ECX
constexpr unsigned kAvx2 = 1u << 5;          // CPUID 7.0, EBX
constexpr unsigned kAvx512F = 1u << 16;      // CPUID 7.0, EBX
constexpr unsigned kAvx512Vl = 1u << 31;     // CPUID 7.0, EBX
// XCR0: SSE and AVX state.
constexpr std::uint64_t kAvxState = 0x06;
// XCR0: SSE and AVX state, opmask, upper halves of zmm0-15, zmm16-31.
constexpr std::uint64_t kAvx512State = 0xE6;

std::uint64_t EnabledStateMask() {
  std::uint32_t low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return static_cast<std::uint64_t>(high) << 32 | low;
}

// What CPUID and XGETBV tell, asked once: under a hypervisor every CPUID
// traps to it (3 µs on a virtual Zen 5), and the kernel choice asks for
// each kernel it weighs.
struct TCpu {
  unsigned Leaf1Ecx = 0;
  unsigned Leaf7Ebx = 0;
  std::uint64_t EnabledState = 0;
  bool Intel = false;
};

TCpu Probe() {
  TCpu cpu;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid(0, eax, ebx, ecx, edx);
  const unsigned maxLeaf = eax;
  // "GenuineIntel", in EBX, EDX, ECX.
  cpu.Intel = ebx == 0x756E6547 && edx == 0x49656E69 && ecx == 0x6C65746E;
  if (maxLeaf >= 1) {
    __cpuid(1, eax, ebx, ecx, edx);
    cpu.Leaf1Ecx = ecx;
  }
  if ((cpu.Leaf1Ecx & kOsXsave) != 0) cpu.EnabledState = EnabledStateMask();
  if (maxLeaf >= 7) {
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    cpu.Leaf7Ebx = ebx;
  }
  return cpu;
}

const TCpu& Cpu() {
  static const TCpu cpu = Probe();
  return cpu;
}

// CPUID 7.0's EBX when the operating system saves all of the given state,
// 0 otherwise: without its consent the instructions would fault.
unsigned ExtendedFeatures(std::uint64_t state, unsigned leaf1Ecx) {
  const TCpu& cpu = Cpu();
  if ((cpu.Leaf1Ecx & leaf1Ecx) != leaf1Ecx || (cpu.EnabledState & state) != state) return 0;
  return cpu.Leaf7Ebx;
}

}  // namespace

bool CpuHasAvx512Vl() {
  const unsigned ebx = ExtendedFeatures(kAvx512State, kOsXsave);
  return (ebx & kAvx512F) != 0 && (ebx & kAvx512Vl) != 0;
}

bool CpuRunsAvx512VlChainsFast() { return Cpu().Intel; }

bool CpuHasAvx512F() { return (ExtendedFeatures(kAvx512State, kOsXsave) & kAvx512F) != 0; }

bool CpuHasAvx2() {
  return (ExtendedFeatures(kAvxState, kOsXsave | kAvx) & kAvx2) != 0;
}
