#include "LargePages.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "../OwnServices.h"

namespace os::posix {
namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = 2 << 20;

// From here on the run's tables are several MiB, and faulting them in a
// page at a time costs some 4% of the run; huge pages spare that for a
// little more memory. Below it they would add half again to the little the
// run holds (4,096 names: 4.4 against 3.2 MiB) to spare a millisecond.
constexpr std::size_t kManyNames = 10000;
// A KiB a name for its tables, and a MiB besides: only what is used is
// ever cleared.
constexpr std::size_t kFixedRoom = 1 << 20;
constexpr std::size_t kRoomPerName = 1 << 10;
constexpr std::size_t kMostRoom = 128 << 20;
// Above any block the run asks for of the heap: freed tables stay in it for
// the next ones, where handing them back would fault them in afresh.
constexpr int kKeptBlocks = 256 << 20;

std::size_t RoundUp(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit * unit; }

// How far memory lies short of the next huge page's boundary.
std::size_t ShortOfHugePage(const void* memory) {
  const auto at = reinterpret_cast<std::uintptr_t>(memory);
  return RoundUp(at, kHugePage) - at;
}

// Asks for the whole huge pages within the memory to be huge pages: a hint,
// which the system may not take (it has none free, or a setting says no).
void AskForHugePages(void* memory, std::size_t bytes) {
  const std::size_t skip = ShortOfHugePage(memory);
  if (bytes < skip + kHugePage) return;
  madvise(static_cast<std::uint8_t*>(memory) + skip, (bytes - skip) / kHugePage * kHugePage,
          MADV_HUGEPAGE);
}

}  // namespace

// The heap grows at once by the run's room, which is then asked for in huge
// pages.
void PrepareHeap(std::size_t names) {
  if (names < kManyNames) return;
  mallopt(M_MMAP_THRESHOLD, kKeptBlocks);
  mallopt(M_TRIM_THRESHOLD, kKeptBlocks);
  const std::size_t room = names > (kMostRoom - kFixedRoom) / kRoomPerName
                               ? kMostRoom
                               : kFixedRoom + names * kRoomPerName;
  void* const block = std::malloc(room);
  if (block == nullptr) return;
  AskForHugePages(block, room);
  std::free(block);
}

}  // namespace os::posix

namespace own {

// Filled buffers of a huge page or more are mapped at a huge page's
// boundary, whole huge pages long: a huge page cannot cross the end of
// its mapping.
TBuffers AllocateBuffers(std::size_t bytes, bool filled) {
  using os::posix::kHugePage;
  const bool huge = filled && bytes >= kHugePage;
  const std::size_t length = os::posix::RoundUp(bytes, huge ? kHugePage : os::posix::kPage);
  const std::size_t mapped = huge ? length + kHugePage : length;
  // An anonymous mapping names no file: its descriptor is -1, as POSIX has it.
  void* const memory =
      mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return {nullptr, 0};
  if (!huge) return {memory, length};
  // The huge pages' span kept, what lies before and after it handed back.
  const std::size_t skip = os::posix::ShortOfHugePage(memory);
  auto* const start = static_cast<std::uint8_t*>(memory) + skip;
  if (skip > 0) munmap(memory, skip);
  if (mapped > skip + length) munmap(start + length, mapped - skip - length);
  os::posix::AskForHugePages(start, length);
  return {start, length};
}

void FreeBuffers(TBuffers buffers) {
  if (buffers.Start != nullptr) munmap(buffers.Start, buffers.Bytes);
}

}  // namespace own
