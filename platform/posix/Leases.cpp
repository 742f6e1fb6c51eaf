#include "Leases.h"

#include <fcntl.h>

#include <cerrno>
#include <csignal>

#include "FileSystemKinds.h"
#include "SystemCalls.h"

namespace os::posix {
namespace {

// How many times a writer has asked for a file we hold a lease on. The
// kernel signals a break before the writer waits, and the writer waits
// until the file is closed or the system's break time runs out.
volatile std::sig_atomic_t gLeaseBreaks = 0;

void CountLeaseBreak(int /*signal*/) { gLeaseBreaks = gLeaseBreaks + 1; }

// The signal's default action would end the process; interrupted calls go
// on where they were.
void WatchLeaseBreaks() {
  static const bool watched = [] {
    struct sigaction action {};
    action.sa_handler = CountLeaseBreak;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGIO, &action, nullptr) == 0;
  }();
  (void)watched;
}

std::uint32_t LeaseBreaks() { return static_cast<std::uint32_t>(gLeaseBreaks); }

}  // namespace

// A lease is refused with EAGAIN where a writer has the file open; any
// other refusal, and EAGAIN from a server that grants leases only with a
// delegation, means that no lease can be had here, and the open goes on
// without one.
bool TakeLease(int fd, const TFileSystemKind& kind, own::FILE_OPENED& opened) {
  WatchLeaseBreaks();
  // Counted before the lease exists, so that a break of it cannot be missed.
  opened.LeaseBreaks = LeaseBreaks();
  const bool granted = Sys().Fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
  const int refusal = errno;
  if (granted) {
    opened.WritersKeptOut = kind.LeaseKeepsWritersOut;
    return true;
  }
  return refusal != EAGAIN || kind.ServerGrantsLeases;
}

bool LeaseUnbroken(const own::FILE_OPENED& opened) {
  return opened.WritersKeptOut && opened.Clock == own::CLOCK_KIND::Local &&
         LeaseBreaks() == opened.LeaseBreaks;
}

bool LeaseStillHeld(int fd, const own::FILE_OPENED& opened) {
  return LeaseUnbroken(opened) ||
         (opened.WritersKeptOut && Sys().Fcntl(fd, F_GETLEASE, 0) == F_RDLCK);
}

}  // namespace os::posix
