#include "SystemCalls.h"

#include "MappedViews.h"
#include "StartReads.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace os::posix {
namespace {

int OpenFile(const char* path, int flags) { return open(path, flags); }
int Control(int fd, int command, int argument) { return fcntl(fd, command, argument); }

int RingSetup(unsigned entries, io_uring_params* params) {
  return static_cast<int>(syscall(__NR_io_uring_setup, entries, params));
}

int RingEnter(int ring, unsigned toSubmit, unsigned minComplete, unsigned flags) {
  return static_cast<int>(
      syscall(__NR_io_uring_enter, ring, toSubmit, minComplete, flags, nullptr, 0));
}

}  // namespace

const TSystemCalls kSystemCalls = {
    OpenFile,  stat,   fstat,  fstatfs,       Control,   read,      preadv2,  posix_fadvise,
    mmap,      munmap, close,  clock_gettime, nanosleep, RingSetup, RingEnter,
};

// Set before any code runs, as the pointer is constant-initialised.
const TSystemCalls* gSystemCalls = &kSystemCalls;

void UseSystemCalls(const TSystemCalls* calls) {
  DropStartReadRing();
  DropPageMap();
  gSystemCalls = calls;
}

}  // namespace os::posix
