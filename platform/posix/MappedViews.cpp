// Files mapped for reading, and the guard that turns a fault in one of
// their views into an answer: a file truncated while mapped faults where
// its bytes are gone (SIGBUS), which must end in the failure box as a read
// of that file would, not end the process.
#include <sys/mman.h>

#include <csetjmp>
#include <csignal>
#include <cstdint>

#include "../FileLayer.h"
#include "MappedViews.h"
#include "SystemCalls.h"

namespace os {
namespace {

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
  return free->Start;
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
