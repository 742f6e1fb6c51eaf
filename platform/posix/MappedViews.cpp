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

// One view a lane at most, and one more.
constexpr std::size_t kMostViews = 64;

struct TView {
  const std::uint8_t* Start;
  std::uint64_t Size;
};

TView gViews[kMostViews];
sigjmp_buf gJump;
volatile std::sig_atomic_t gGuarded = 0;
const std::uint8_t* volatile gFaulted = nullptr;

// A fault in a live view, under the guard, jumps back to it; any other is
// handed to the default action, which the faulting access, run again on
// return, then meets.
void OnFault(int number, siginfo_t* info, void* /*context*/) {
  const auto* address = static_cast<const std::uint8_t*>(info->si_addr);
  if (gGuarded != 0)
    for (const TView& view : gViews)
      if (view.Start != nullptr && address >= view.Start && address < view.Start + view.Size) {
        gFaulted = view.Start;
        siglongjmp(gJump, 1);
      }
  std::signal(number, SIG_DFL);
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
