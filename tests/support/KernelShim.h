// The system's own calls under the file layer with a few answers of
// another machine's or another user's, for as long as it lives: leases
// refused as on a file one does not own, descriptors that run out after a
// count, a page cache that can always tell (as an emulator of another
// processor may not), a file truncated the moment it is mapped, and a page
// table that says how much of a view one fault mapped. Every
// other answer is the real kernel's; the layer's rules run on them as
// they run for users.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/posix/SystemCalls.h"

class TKernelShim {
 public:
  // F_SETLEASE refused with EACCES.
  static inline bool RefuseLeases = false;
  // Descriptors the shim hands out beyond this many at once fail.
  static inline std::size_t OpenLimit = SIZE_MAX;
  static inline int OutOfHandlesCode = EMFILE;
  // Opens of files, and views mapped of them.
  static inline int Opens = 0;
  static inline int Maps = 0;
  // io_uring_setup refused, as on a system without the ring; submissions
  // made to a ring.
  static inline bool NoRing = false;
  static inline int RingSubmissions = 0;
  // Asked to, a file mapped is truncated to this size at once.
  static inline std::optional<std::uint64_t> TruncateMappedTo;
  // Asked to, a read of the page table finds this many of the pages it
  // asks about mapped, as after a fault in folios of that size.
  static inline std::optional<std::uint64_t> PagesAFaultMaps;
  // The bytes read from files, by reads and by reads of the cache alone.
  static inline std::uint64_t BytesRead = 0;

  TKernelShim() : FSaved(os::posix::gSystemCalls) {
    RefuseLeases = false;
    OpenLimit = SIZE_MAX;
    OutOfHandlesCode = EMFILE;
    Opens = Maps = RingSubmissions = 0;
    NoRing = false;
    FOpenNow = 0;
    TruncateMappedTo.reset();
    PagesAFaultMaps.reset();
    BytesRead = 0;
    FPageMap = -1;
    FTable = os::posix::kSystemCalls;
    FTable.Open = Open;
    FTable.Close = Close;
    FTable.Fcntl = Fcntl;
    FTable.Read = Read;
    FTable.Preadv2 = Preadv2;
    FTable.Mmap = Mmap;
    FTable.IoUringSetup = IoUringSetup;
    FTable.IoUringEnter = IoUringEnter;
    os::posix::UseSystemCalls(&FTable);
  }
  TKernelShim(const TKernelShim&) = delete;
  TKernelShim& operator=(const TKernelShim&) = delete;
  ~TKernelShim() { os::posix::UseSystemCalls(FSaved); }

 private:
  static const os::posix::TSystemCalls& Real() { return os::posix::kSystemCalls; }

  static int Open(const char* path, int flags) {
    if (FOpenNow >= OpenLimit) {
      errno = OutOfHandlesCode;
      return -1;
    }
    const int fd = Real().Open(path, flags);
    if (fd >= 0) ++FOpenNow, ++Opens;
    if (fd >= 0 && std::string(path) == "/proc/self/pagemap") FPageMap = fd;
    return fd;
  }
  static int Close(int fd) {
    if (FOpenNow > 0) --FOpenNow;
    if (fd == FPageMap) FPageMap = -1;
    return Real().Close(fd);
  }
  static int Fcntl(int fd, int command, int argument) {
    if (command == F_SETLEASE && RefuseLeases) {
      errno = EACCES;
      return -1;
    }
    return Real().Fcntl(fd, command, argument);
  }
  // Where the system cannot tell a read of the page cache alone, the
  // files, just written, are taken as found there.
  static ssize_t Preadv2(int fd, const iovec* vector, int count, off_t offset, int flags) {
    if (fd == FPageMap && PagesAFaultMaps) return ReadPageMap(vector[0]);
    ssize_t done = Real().Preadv2(fd, vector, count, offset, flags);
    if (done < 0 && (errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS))
      done = Real().Preadv2(fd, vector, count, offset, flags & ~RWF_NOWAIT);
    if (done > 0 && fd != FPageMap) BytesRead += static_cast<std::uint64_t>(done);
    return done;
  }
  static ssize_t Read(int fd, void* buffer, std::size_t count) {
    const ssize_t done = Real().Read(fd, buffer, count);
    if (done > 0) BytesRead += static_cast<std::uint64_t>(done);
    return done;
  }
  static ssize_t ReadPageMap(const iovec& vector) {
    auto* entries = static_cast<std::uint64_t*>(vector.iov_base);
    const std::size_t count = vector.iov_len / sizeof *entries;
    for (std::size_t i = 0; i < count; ++i) entries[i] = i < *PagesAFaultMaps ? 1ull << 63 : 0;
    return static_cast<ssize_t>(count * sizeof *entries);
  }
  static void* Mmap(void* address, std::size_t length, int protection, int flags, int fd,
                    off_t offset) {
    void* view = Real().Mmap(address, length, protection, flags, fd, offset);
    struct stat info {};
    if (view == MAP_FAILED || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return view;
    ++Maps;
    if (TruncateMappedTo) {
      const int writer =
          open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_WRONLY | O_CLOEXEC);
      if (writer < 0 || ftruncate(writer, static_cast<off_t>(*TruncateMappedTo)) != 0) Maps = -1000;
      if (writer >= 0) close(writer);
    }
    return view;
  }

  static int IoUringSetup(unsigned entries, io_uring_params* params) {
    if (NoRing) {
      errno = ENOSYS;
      return -1;
    }
    return Real().IoUringSetup(entries, params);
  }
  static int IoUringEnter(int ring, unsigned toSubmit, unsigned minComplete, unsigned flags) {
    ++RingSubmissions;
    return Real().IoUringEnter(ring, toSubmit, minComplete, flags);
  }

  static inline std::size_t FOpenNow = 0;
  static inline int FPageMap = -1;
  os::posix::TSystemCalls FTable;
  const os::posix::TSystemCalls* FSaved;
};
