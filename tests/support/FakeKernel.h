// A kernel of the test's own under the file layer, for as long as it lives:
// files held in memory on mounts whose statfs answers are the test's
// (a kind, or EIO), leases granted to the owner, refused where a writer
// has the file open, and broken by a writer at the moment the test says,
// reads short or ended early, a ring that records what it was asked, and
// a clock whose sleeps take no time. It holds no rule of the program's: it
// answers each system call as a kernel would, and the layer's own code
// decides what the answers mean.
#pragma once

#include <fcntl.h>
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/SystemCalls.h"

class TFakeKernel {
 public:
  static constexpr std::int64_t kSecond = 1000000000;
  static constexpr std::uint32_t kExt4 = 0xEF53;
  static constexpr std::uint32_t kFuse = 0x65735546;
  static constexpr std::uint32_t kNfs = 0x6969;
  static constexpr std::uint32_t kTmpfs = 0x01021994;

  struct TFile {
    std::string Content;
    std::int64_t WriteTime = 0;
    std::int64_t ChangeTime = 0;
    mode_t Kind = S_IFREG;
    // Whether the caller owns it, and may so take a lease on it.
    bool Ours = false;
    // Opens for writing by other processes: a lease is refused meanwhile.
    int Writers = 0;
    // The most bytes one read gives; 0 for as many as asked.
    std::uint32_t ReadSize = 0;
    // From this offset on every read answers 0, as a server may.
    std::uint64_t EndsAt = UINT64_MAX;
    // Whether its bytes are still on the disk: a read that may not wait
    // answers EAGAIN until the file is read or asked for.
    bool OnDisk = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::size_t Mount = 0;
    // What the program did with it.
    int Opens = 0;  // opens that act on the file (not O_PATH)
    std::uint64_t BytesRead = 0;
    std::vector<std::pair<off_t, off_t>> Advised;                    // WILLNEED
    std::vector<std::pair<std::uint64_t, std::uint32_t>> RingReads;  // offset, length

    // A write at the clock's time, cut to whole seconds when asked.
    void Write(std::size_t at, const std::string& bytes, std::int64_t now, bool wholeSeconds) {
      if (Content.size() < at + bytes.size()) Content.resize(at + bytes.size());
      Content.replace(at, bytes.size(), bytes);
      WriteTime = ChangeTime = wholeSeconds ? now - now % kSecond : now;
    }
  };

  // The clock starts well past the epoch, at a whole second.
  std::int64_t Now = 1800000000 * kSecond;
  std::int64_t Slept = 0;
  int Sleeps = 0;
  // Runs before each read of an open that can read: the file, and how many
  // reads of this open came before.
  std::function<void(TFile&, int)> BeforeRead;
  std::function<void()> AfterSleep;
  // No more than this many descriptors at once, the rest refused with code.
  std::size_t OpenLimit = SIZE_MAX;
  int OutOfHandlesCode = EMFILE;
  std::size_t MostOpen = 0;
  // Whether io_uring_setup succeeds; the entries each submission handed in.
  bool HasRing = true;
  std::vector<unsigned> RingSubmissions;
  int StatfsCalls = 0;

  TFakeKernel() : FSaved(os::posix::gSystemCalls) {
    FCurrent = this;
    Mount("", kExt4);
    os::posix::UseSystemCalls(&kTable);
  }
  TFakeKernel(const TFakeKernel&) = delete;
  TFakeKernel& operator=(const TFakeKernel&) = delete;
  ~TFakeKernel() {
    os::posix::UseSystemCalls(FSaved);
    FCurrent = nullptr;
  }

  // Files added under prefix from now on live on a file system of this
  // kind, as statfs names it, or of none it will say (EIO). Each mount is a
  // device of its own, never one seen before in the process.
  // Its first failures answers fail with EIO, as a server's that comes
  // back.
  void Mount(const std::string& prefix, std::optional<std::uint32_t> kind, int failures = 0) {
    FMounts.push_back({prefix, kind, gNextDevice++, failures});
  }

  // A file written just now.
  TFile& Add(const std::u16string& name, std::string content) {
    const std::string path = Narrow(name);
    TFile& file = *(FFiles[path] = std::make_shared<TFile>());
    file.Content = std::move(content);
    file.WriteTime = file.ChangeTime = Now;
    file.Mount = MountOf(path);
    file.Device = FMounts[file.Mount].Device;
    file.Inode = ++FLastInode;
    return file;
  }
  TFile& operator[](const std::u16string& name) { return *FFiles.at(Narrow(name)); }
  void Remove(const std::u16string& name) { FFiles.erase(Narrow(name)); }
  std::size_t OpenNow() const { return FOpen.size(); }

  // A writer opens the file: every lease on it breaks, and the kernel tells
  // the holder by SIGIO before the writer goes on.
  void BreakLease(const TFile& file) {
    bool broke = false;
    for (auto& [fd, open] : FOpen)
      if (open.File.get() == &file && open.Leased) open.Leased = false, broke = true;
    if (broke) std::raise(SIGIO);
  }

 private:
  struct TOpen {
    std::shared_ptr<TFile> File;
    bool PathOnly = false;
    bool Leased = false;
    std::uint64_t Offset = 0;
    int Reads = 0;
  };
  struct TMount {
    std::string Prefix;
    std::optional<std::uint32_t> Kind;
    std::uint64_t Device;
    int Failures;
  };
  // The ring's shared memory, laid out as the offsets io_uring_setup gives.
  static constexpr unsigned kRingEntries = 64;
  struct TRingMemory {
    unsigned SqHead, SqTail, SqMask, SqEntries, SqFlags, SqDropped;
    unsigned CqHead, CqTail, CqMask, CqEntries, CqOverflow;
    io_uring_cqe Cqes[2 * kRingEntries];
    unsigned Array[kRingEntries];
  };
  static constexpr int kFirstFd = 5000;
  static constexpr int kRingFd = 4999;

  static std::string Narrow(const std::u16string& name) { return {name.begin(), name.end()}; }
  static TFakeKernel& Self() { return *FCurrent; }
  static int Fail(int code) {
    errno = code;
    return -1;
  }

  std::size_t MountOf(const std::string& path) const {
    std::size_t best = 0;
    for (std::size_t i = 0; i < FMounts.size(); ++i)
      if (path.rfind(FMounts[i].Prefix, 0) == 0 &&
          FMounts[i].Prefix.size() >= FMounts[best].Prefix.size())
        best = i;
    return best;
  }

  TOpen* OpenOf(int fd) {
    const auto found = FOpen.find(fd);
    return found == FOpen.end() ? nullptr : &found->second;
  }

  static void Fill(const TFile& file, struct stat* info) {
    *info = {};
    info->st_dev = file.Device;
    info->st_ino = file.Inode;
    info->st_mode = file.Kind | 0644;
    info->st_size = static_cast<off_t>(file.Content.size());
    info->st_mtim = {static_cast<time_t>(file.WriteTime / kSecond), file.WriteTime % kSecond};
    info->st_ctim = {static_cast<time_t>(file.ChangeTime / kSecond), file.ChangeTime % kSecond};
  }

  // Opens by name, or again through /proc/self/fd/N as the kernel's magic
  // links allow, which reaches the descriptor's file whatever its name.
  static int Open(const char* path, int flags) {
    TFakeKernel& self = Self();
    std::shared_ptr<TFile> file;
    int through = -1;
    if (std::sscanf(path, "/proc/self/fd/%d", &through) == 1) {
      if (TOpen* open = self.OpenOf(through)) file = open->File;
    } else if (const auto found = self.FFiles.find(path); found != self.FFiles.end()) {
      file = found->second;
    }
    if (!file) return Fail(ENOENT);
    if (self.FOpen.size() >= self.OpenLimit) return Fail(self.OutOfHandlesCode);
    const bool pathOnly = (flags & O_PATH) != 0;
    if (!pathOnly) ++file->Opens;
    const int fd = self.FNextFd++;
    self.FOpen[fd] = {file, pathOnly};
    self.MostOpen = std::max(self.MostOpen, self.FOpen.size());
    return fd;
  }

  static int Stat(const char* path, struct stat* info) {
    const auto found = Self().FFiles.find(path);
    if (found == Self().FFiles.end()) return Fail(ENOENT);
    Fill(*found->second, info);
    return 0;
  }

  static int Fstat(int fd, struct stat* info) {
    TOpen* open = Self().OpenOf(fd);
    if (open == nullptr) return Fail(EBADF);
    Fill(*open->File, info);
    return 0;
  }

  static int Fstatfs(int fd, struct statfs* info) {
    TFakeKernel& self = Self();
    ++self.StatfsCalls;
    TOpen* open = self.OpenOf(fd);
    if (open == nullptr) return Fail(EBADF);
    TMount& mount = self.FMounts[open->File->Mount];
    if (mount.Failures > 0) --mount.Failures;
    else if (mount.Kind) {
      *info = {};
      info->f_type = static_cast<decltype(info->f_type)>(*mount.Kind);
      return 0;
    }
    return Fail(EIO);
  }

  static int Fcntl(int fd, int command, int argument) {
    TOpen* open = Self().OpenOf(fd);
    if (open == nullptr || open->PathOnly) return Fail(EBADF);
    if (command == F_GETLEASE) return open->Leased ? F_RDLCK : F_UNLCK;
    if (command != F_SETLEASE || argument != F_RDLCK) return Fail(EINVAL);
    if (!open->File->Ours) return Fail(EACCES);
    if (open->File->Writers > 0) return Fail(EAGAIN);
    open->Leased = true;
    return 0;
  }

  static ssize_t Read(int fd, void* buffer, std::size_t count) {
    TOpen* open = Self().OpenOf(fd);
    if (open == nullptr || open->PathOnly) return Fail(EBADF);
    if (Self().BeforeRead) Self().BeforeRead(*open->File, open->Reads);
    ++open->Reads;
    TFile& file = *open->File;
    const std::uint64_t end = std::min<std::uint64_t>(file.Content.size(), file.EndsAt);
    std::uint64_t n = end > open->Offset ? end - open->Offset : 0;
    n = std::min<std::uint64_t>(n, count);
    if (file.ReadSize != 0) n = std::min<std::uint64_t>(n, file.ReadSize);
    std::memcpy(buffer, file.Content.data() + open->Offset, n);
    open->Offset += n;
    file.BytesRead += n;
    file.OnDisk = false;
    return static_cast<ssize_t>(n);
  }

  // At the descriptor's offset (-1) only, as the layer asks.
  static ssize_t Preadv2(int fd, const iovec* vector, int count, off_t offset, int flags) {
    TOpen* open = Self().OpenOf(fd);
    if (open == nullptr || open->PathOnly) return Fail(EBADF);
    if (count != 1 || offset != -1) return Fail(EINVAL);
    if ((flags & RWF_NOWAIT) != 0 && open->File->OnDisk) return Fail(EAGAIN);
    return Read(fd, vector->iov_base, vector->iov_len);
  }

  static int Fadvise(int fd, off_t offset, off_t length, int advice) {
    TOpen* open = Self().OpenOf(fd);
    if (open == nullptr || open->PathOnly) return EBADF;
    if (advice == POSIX_FADV_WILLNEED) {
      open->File->Advised.emplace_back(offset, length);
      open->File->OnDisk = false;
    }
    return 0;
  }

  // The ring's two regions; files are never mapped, as their bytes change
  // under the reader at will.
  static void* Mmap(void* /*address*/, std::size_t /*length*/, int /*protection*/, int /*flags*/,
                    int fd, off_t offset) {
    TFakeKernel& self = Self();
    if (fd == kRingFd && self.FRing) {
      if (offset == IORING_OFF_SQ_RING) return self.FRing.get();
      if (offset == IORING_OFF_SQES) return self.FSqes.get();
    }
    errno = ENODEV;
    return MAP_FAILED;
  }
  static int Munmap(void* /*address*/, std::size_t /*length*/) { return 0; }

  static int Close(int fd) {
    TFakeKernel& self = Self();
    if (fd == kRingFd && self.FRing) {
      self.FRing.reset();
      self.FSqes.reset();
      return 0;
    }
    return self.FOpen.erase(fd) == 1 ? 0 : Fail(EBADF);
  }

  static int ClockGettime(clockid_t /*clock*/, timespec* now) {
    *now = {static_cast<time_t>(Self().Now / kSecond), Self().Now % kSecond};
    return 0;
  }

  static int Nanosleep(const timespec* wanted, timespec* left) {
    TFakeKernel& self = Self();
    const std::int64_t slept = wanted->tv_sec * kSecond + wanted->tv_nsec;
    self.Now += slept;
    self.Slept += slept;
    ++self.Sleeps;
    if (left != nullptr) *left = {};
    if (self.AfterSleep) self.AfterSleep();
    return 0;
  }

  static int IoUringSetup(unsigned entries, io_uring_params* params) {
    TFakeKernel& self = Self();
    if (!self.HasRing || entries != kRingEntries) return Fail(ENOSYS);
    self.FRing = std::make_unique<TRingMemory>();
    self.FSqes = std::make_unique<io_uring_sqe[]>(kRingEntries);
    TRingMemory& ring = *self.FRing;
    ring = {};
    ring.SqMask = kRingEntries - 1;
    ring.SqEntries = kRingEntries;
    ring.CqMask = 2 * kRingEntries - 1;
    ring.CqEntries = 2 * kRingEntries;
    *params = {};
    params->sq_entries = kRingEntries;
    params->cq_entries = 2 * kRingEntries;
    params->features = IORING_FEAT_SINGLE_MMAP | IORING_FEAT_NODROP | IORING_FEAT_FAST_POLL;
    params->sq_off.head = offsetof(TRingMemory, SqHead);
    params->sq_off.tail = offsetof(TRingMemory, SqTail);
    params->sq_off.ring_mask = offsetof(TRingMemory, SqMask);
    params->sq_off.ring_entries = offsetof(TRingMemory, SqEntries);
    params->sq_off.flags = offsetof(TRingMemory, SqFlags);
    params->sq_off.dropped = offsetof(TRingMemory, SqDropped);
    params->sq_off.array = offsetof(TRingMemory, Array);
    params->cq_off.head = offsetof(TRingMemory, CqHead);
    params->cq_off.tail = offsetof(TRingMemory, CqTail);
    params->cq_off.ring_mask = offsetof(TRingMemory, CqMask);
    params->cq_off.ring_entries = offsetof(TRingMemory, CqEntries);
    params->cq_off.overflow = offsetof(TRingMemory, CqOverflow);
    params->cq_off.cqes = offsetof(TRingMemory, Cqes);
    return kRingFd;
  }

  // Takes the queued reads at once, each from its descriptor's file as it
  // is now, and completes them.
  static int IoUringEnter(int ring, unsigned toSubmit, unsigned /*minComplete*/,
                          unsigned /*flags*/) {
    TFakeKernel& self = Self();
    if (ring != kRingFd || !self.FRing) return Fail(EBADF);
    TRingMemory& memory = *self.FRing;
    unsigned taken = 0;
    for (; taken < toSubmit && memory.SqHead != memory.SqTail; ++taken, ++memory.SqHead) {
      const io_uring_sqe& entry = self.FSqes[memory.Array[memory.SqHead & memory.SqMask]];
      io_uring_cqe& done = memory.Cqes[memory.CqTail++ & memory.CqMask];
      done = {entry.user_data, -EBADF, 0};
      TOpen* open = self.OpenOf(entry.fd);
      if (entry.opcode != IORING_OP_READ || open == nullptr || open->PathOnly) continue;
      open->File->RingReads.emplace_back(entry.off, entry.len);
      open->File->OnDisk = false;
      done.res = static_cast<std::int32_t>(entry.len);
    }
    self.RingSubmissions.push_back(taken);
    return static_cast<int>(taken);
  }

  static constexpr os::posix::TSystemCalls kTable = {
      Open,   Stat,   Fstat, Fstatfs, Fcntl, Read, Preadv2, Fadvise,
      Mmap,   Munmap, Close, ClockGettime, Nanosleep, IoUringSetup, IoUringEnter,
  };

  static inline TFakeKernel* FCurrent = nullptr;
  static inline std::uint64_t gNextDevice = 0xFA4E0000;
  const os::posix::TSystemCalls* FSaved;
  std::map<std::string, std::shared_ptr<TFile>> FFiles;
  std::map<int, TOpen> FOpen;
  std::vector<TMount> FMounts;
  std::unique_ptr<TRingMemory> FRing;
  std::unique_ptr<io_uring_sqe[]> FSqes;
  int FNextFd = kFirstFd;
  std::uint64_t FLastInode = 0;
};
