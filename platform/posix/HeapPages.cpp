#include "HeapPages.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace os::posix {
namespace {

// From here on the run's tables and the lanes' buffers are megabytes, and
// a page of them faulted at a time costs more than huge pages do; below
// it, a huge page's clearing costs more than the few faults it spares.
constexpr std::size_t kManyNames = 16;
constexpr std::size_t kHugePage = 2 << 20;
// Room for the lanes' buffers, and a KiB a name for its tables: only what
// is used is ever cleared.
constexpr std::size_t kFixedRoom = 8 << 20;
constexpr std::size_t kRoomPerName = 1 << 10;
constexpr std::size_t kMostRoom = 128 << 20;
// Above any block the run asks for: freed tables stay in the heap for the
// next ones, where handing them back would fault them in afresh.
constexpr int kKeptBlocks = 256 << 20;

}  // namespace

// The heap grows at once by the run's room, which is then asked for in huge
// pages (a hint: the system may have none to give, or take them as a
// setting allows).
void PrepareHeap(std::size_t names) {
  if (names < kManyNames) return;
  mallopt(M_MMAP_THRESHOLD, kKeptBlocks);
  mallopt(M_TRIM_THRESHOLD, kKeptBlocks);
  const std::size_t room =
      names > (kMostRoom - kFixedRoom) / kRoomPerName ? kMostRoom : kFixedRoom + names * kRoomPerName;
  void* const block = std::malloc(room);
  if (block == nullptr) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t from = (start + kHugePage - 1) / kHugePage * kHugePage;
  const std::uintptr_t to = (start + room) / kHugePage * kHugePage;
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  std::free(block);
}

}  // namespace os::posix
