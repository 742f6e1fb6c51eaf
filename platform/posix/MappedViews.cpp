// Files mapped for reading, and the guard that turns a fault in one of
// their views into an answer: a file truncated while mapped faults where
// its bytes are gone (SIGBUS), which must end in the failure box as a read
// of that file would, not end the process.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstdint>

#include "../FileLayer.h"
#include "MappedViews.h"
#include "SystemCalls.h"

namespace os {
namespace {

using posix::Sys;

// More than the widest lanes (48) hold at once, one view each; a file that
// finds no room is read instead, so the number bounds no correctness.
constexpr std::size_t kMostViews = 64;

struct TView {
  const std::uint8_t* Start;
  std::uint64_t Size;
};

TView gViews[kMostViews];
sigjmp_buf gJump;
volatile std::sig_atomic_t gGuarded = 0;
const std::uint8_t* volatile gFaulted = nullptr;

// Faults the kernel raises where an access met them, and so meets again
// when the handler returns. Anything else, a signal sent by kill, sigqueue
// or tgkill (si_code <= 0) above all, carries no address of ours.
bool IsFault(const siginfo_t* info) {
  switch (info->si_code) {
    case BUS_ADRALN:
    case BUS_ADRERR:
    case BUS_OBJERR:
    case BUS_MCEERR_AR: return true;
    default: return false;
  }
}

// The start of the live view that holds the address; null when none does.
const std::uint8_t* ViewOf(const std::uint8_t* address) {
  for (const TView& view : gViews)
    if (view.Start != nullptr && address >= view.Start && address < view.Start + view.Size)
      return view.Start;
  return nullptr;
}

void RestoreDefault(int number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

// A fault in a live view, under the guard, jumps back to it. Any other
// fault is handed to the default action, which the faulting access, run
// again on return, then meets. A signal that is no fault was meant for the
// process as it stands: the default action ends it now, as it would have
// without the handler (SA_NODEFER leaves the signal open in here).
void OnFault(int number, siginfo_t* info, void* /*context*/) {
  if (IsFault(info)) {
    const auto* address = static_cast<const std::uint8_t*>(info->si_addr);
    const std::uint8_t* view = gGuarded != 0 ? ViewOf(address) : nullptr;
    if (view != nullptr) {
      gFaulted = view;
      siglongjmp(gJump, 1);
    }
    RestoreDefault(number);
    return;
  }
  RestoreDefault(number);
  raise(number);
}

// Not deferred, so that the jump out of the handler, which keeps no mask,
// leaves SIGBUS open to the next fault.
void CatchFaults() {
  static const bool caught = [] {
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, nullptr) == 0;
  }();
  (void)caught;
}

constexpr std::uint64_t kPage = 4096;
// The most pages a fault maps of folios smaller than its reach: the
// kernel's own fault-around, 64 KiB by default.
constexpr std::uint64_t kFaultAroundPages = 16;
// How far either side of the probed page its folio is looked for: the
// largest folio a file's view maps with one fault.
constexpr std::uint64_t kProbeReach = 2 << 20;
constexpr std::uint64_t kPresent = 1ull << 63;

constexpr std::uint64_t kUnknown = UINT64_MAX;

// How many pages of the view within kProbeReach of at are mapped, by the
// process's own page table, which tells any process whether each of its
// pages is mapped (their frames only to root); opened for each view, so
// that no descriptor is held between them, and kUnknown where it cannot
// be read.
std::uint64_t PagesMappedAround(const std::uint8_t* view, std::uint64_t size, std::uint64_t at) {
  const int pageMap = Sys().Open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (pageMap < 0) return kUnknown;
  const std::uint64_t from = at - std::min(at, kProbeReach);
  const std::uint64_t to = std::min(size, at + kProbeReach);
  std::uint64_t entries[2 * kProbeReach / kPage];
  const auto first = reinterpret_cast<std::uintptr_t>(view + from) / kPage;
  iovec vector{entries, (to - from + kPage - 1) / kPage * sizeof entries[0]};
  const ssize_t done =
      Sys().Preadv2(pageMap, &vector, 1, static_cast<off_t>(first * sizeof entries[0]), 0);
  Sys().Close(pageMap);
  if (done <= 0) return kUnknown;
  std::uint64_t mapped = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(done) / sizeof entries[0]; ++i)
    mapped += (entries[i] & kPresent) != 0;
  return mapped;
}

void TouchPage(void* page) { *static_cast<const volatile std::uint8_t*>(page); }

// Whether a view of the file pays: a fault maps a whole folio of the page
// cache, so a view costs a fault a folio, and a read's copy a folio too.
// Pages cached as written in small pieces sit in folios of a page or two,
// where each fault maps no more than its fault-around, 64 KiB, for more
// than the read's copy of those bytes costs: such a file is read. One
// fault in the file's middle (a reading's first pages sit in small folios
// whoever read them), under the guard, and the page table around it tell.
// Where the table cannot be read, views are taken as paying.
bool ViewPays(const std::uint8_t* view, std::uint64_t size) {
  const std::uint64_t middle = size / 2 / kPage * kPage;
  void* page = const_cast<std::uint8_t*>(view + middle);
  if (posix::GuardMappedReads(&TouchPage, page) != nullptr) return true;  // so will the reading
  // kUnknown is more than any count.
  return PagesMappedAround(view, size, middle) > kFaultAroundPages;
}

}  // namespace

namespace posix {

const std::uint8_t* MapFile(HANDLE file, std::uint64_t size) {
  TView* free = nullptr;
  for (TView& view : gViews)
    if (view.Start == nullptr) free = &view;
  if (free == nullptr || size == 0) return nullptr;
  CatchFaults();
  void* view = Sys().Mmap(nullptr, size, PROT_READ, MAP_SHARED, static_cast<int>(file), 0);
  if (view == MAP_FAILED) return nullptr;
  *free = {static_cast<const std::uint8_t*>(view), size};
  if (ViewPays(free->Start, size)) return free->Start;
  UnmapFile(free->Start, size);
  return nullptr;
}

void UnmapFile(const std::uint8_t* view, std::uint64_t size) {
  for (TView& live : gViews)
    if (live.Start == view) live = {};
  Sys().Munmap(const_cast<std::uint8_t*>(view), size);
}

}  // namespace posix
}  // namespace os

// The jump keeps no signal mask: 9 ns where saving it costs a system call.
const std::uint8_t* os::posix::GuardMappedReads(void (*body)(void*), void* context) {
  if (sigsetjmp(os::gJump, 0) != 0) {
    os::gGuarded = 0;
    return os::gFaulted;
  }
  os::gGuarded = 1;
  body(context);
  os::gGuarded = 0;
  return nullptr;
}
