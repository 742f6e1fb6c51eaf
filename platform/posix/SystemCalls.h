// The system calls under the file layer, in one table: the layer's rules
// (what a lease means on which file system, the stamp's window, whose
// clock stamps a file, what is asked ahead) are the program's code and run
// over it, and a test swaps in a kernel of its own to put those rules
// through what no machine of its own can show: a file system that will
// not name itself, a server's clock, a lease broken at an exact moment, a
// read that ends early. The program never swaps it.
#pragma once

#include <linux/io_uring.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/vfs.h>

#include <cstddef>
#include <ctime>

namespace os::posix {

struct TSystemCalls {
  int (*Open)(const char* path, int flags);
  int (*Stat)(const char* path, struct stat* info);
  int (*Fstat)(int fd, struct stat* info);
  int (*Fstatfs)(int fd, struct statfs* info);
  // F_SETLEASE and F_GETLEASE only.
  int (*Fcntl)(int fd, int command, int argument);
  ssize_t (*Read)(int fd, void* buffer, std::size_t count);
  ssize_t (*Preadv2)(int fd, const iovec* vector, int count, off_t offset, int flags);
  int (*Fadvise)(int fd, off_t offset, off_t length, int advice);
  void* (*Mmap)(void* address, std::size_t length, int protection, int flags, int fd,
                off_t offset);
  int (*Munmap)(void* address, std::size_t length);
  int (*Close)(int fd);
  int (*ClockGettime)(clockid_t clock, timespec* now);
  int (*Nanosleep)(const timespec* wanted, timespec* left);
  int (*IoUringSetup)(unsigned entries, io_uring_params* params);
  int (*IoUringEnter)(int ring, unsigned toSubmit, unsigned minComplete, unsigned flags);
};

// The system's own, and the table in use.
extern const TSystemCalls kSystemCalls;
extern const TSystemCalls* gSystemCalls;
inline const TSystemCalls& Sys() { return *gSystemCalls; }

// The tests' seam: the calls to run over from now on. What was made
// through the calls before (the ring) is dropped with them.
void UseSystemCalls(const TSystemCalls* calls);

}  // namespace os::posix
