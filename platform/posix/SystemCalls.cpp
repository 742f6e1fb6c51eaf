#include "SystemCalls.h"

#include "StartReads.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace os::posix {
namespace {

int OpenFile(const char* path, int flags) { return open(path, flags); }
int Control(int fd, int command, int argument) { return fcntl(fd, command, argument); }

// The kernel's own call for an open file's status: the C library's fstat
// goes through fstatat with an empty name, which the kernel copies in and
// looks at first (0.13 us a file, of 20,000 small cached ones).
int StatusOf(int fd, struct stat* info) { return static_cast<int>(syscall(SYS_fstat, fd, info)); }

int RingSetup(unsigned entries, io_uring_params* params) {
  return static_cast<int>(syscall(__NR_io_uring_setup, entries, params));
}

int RingEnter(int ring, unsigned toSubmit, unsigned minComplete, unsigned flags) {
  return static_cast<int>(
      syscall(__NR_io_uring_enter, ring, toSubmit, minComplete, flags, nullptr, 0));
}

}  // namespace

const TSystemCalls kSystemCalls = {
    OpenFile, stat,  StatusOf, fstatfs,       Control,   read,      preadv2,  posix_fadvise,
    mmap,     munmap, close,   clock_gettime, nanosleep, RingSetup, RingEnter,
};

// Set before any code runs, as the pointer is constant-initialised.
const TSystemCalls* gSystemCalls = &kSystemCalls;

void UseSystemCalls(const TSystemCalls* calls) {
  DropStartReadRing();
  gSystemCalls = calls;
}

}  // namespace os::posix
