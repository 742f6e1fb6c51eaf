// Files on Linux: lookups by stat, opens of regular files only, the
// read-only sharing rule told by a read lease, and the stamps that tell
// whether a file changed while it was open.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <span>
#include <string>

#include "../FileLayer.h"
#include "../FileNames.h"
#include "../OsApi.h"
#include "../OwnErrors.h"
#include "Errors.h"
#include "Names.h"
#include "StartReads.h"

namespace os {
namespace {

constexpr std::int64_t kNanoseconds = 1000000000;

// Lookups keep no state, so every successful search shares one handle.
constexpr HANDLE kSearchHandle = 1;

bool HasWildcard(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

// Matches a name against a pattern where '*' is any run and '?' any one
// byte; nothing else is special.
bool MatchesPattern(const char* pattern, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || *pattern == *name) {
      ++pattern, ++name;
    } else if (star != nullptr) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

void FillFindData(const struct stat& info, const std::string& name,
                  WIN32_FIND_DATAW* data) {
  *data = WIN32_FIND_DATAW{};
  if (S_ISDIR(info.st_mode)) {
    data->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
  } else {
    data->dwFileAttributes = S_ISREG(info.st_mode) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_DEVICE;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
  }
  const std::u16string wide = posix::BytesToWide(name.data(), name.size());
  const std::size_t length = std::min<std::size_t>(wide.size(), MAX_PATH - 1);
  std::copy_n(wide.begin(), length, data->cFileName);
}

// The first entry of the pattern's directory that matches it.
bool FindFirstMatch(const std::string& path, std::string& match) {
  const std::size_t start = FileNameStart(path);
  const std::string directory = start == 0 ? "." : path.substr(0, start == 1 ? 1 : start - 1);
  const std::string pattern = path.substr(start);
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (MatchesPattern(pattern.c_str(), entry->d_name)) {
      match = path.substr(0, start) + entry->d_name;
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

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

// File systems whose files a server stamps by its own clock, as
// statfs(2) names them: NFS, SMB (three names), FUSE, 9p, Ceph, AFS (two),
// Coda, and the cluster file systems GFS2, OCFS2 and Lustre, whose other
// nodes stamp by theirs.
constexpr std::uint32_t kForeignClockFileSystems[] = {
    0x6969,     0x517B,     0xFF534D42, 0xFE534D42, 0x65735546, 0x01021997, 0x00C36400,
    0x5346414F, 0x6B414653, 0x73757245, 0x01161970, 0x7461636F, 0x0BD00BD0};
// Of those, the ones whose lease a server grants: the NFSv4 client refuses
// one with EAGAIN while it holds no read delegation, and the SMB client
// while it holds no read oplock, whoever has the file open.
constexpr std::uint32_t kServerLeaseFileSystems[] = {0x6969, 0x517B, 0xFF534D42, 0xFE534D42};

template <std::size_t N>
bool Holds(const std::uint32_t (&kinds)[N], std::uint32_t kind) {
  return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// The kind of the file system the descriptor's file is on; 0 when unknown.
std::uint32_t FileSystemKind(int fd) {
  struct statfs info {};
  return fstatfs(fd, &info) == 0 ? static_cast<std::uint32_t>(info.f_type) : 0;
}

// The same, for a file on device: asked once for each run of files on one
// device, as the files of a run mostly are, so that a file costs no call
// of its own for it.
std::uint32_t FileSystemKind(int fd, std::uint64_t device) {
  static std::uint64_t lastDevice = UINT64_MAX;
  static std::uint32_t lastKind = 0;
  if (device != lastDevice) {
    lastKind = FileSystemKind(fd);
    lastDevice = device;
  }
  return lastKind;
}

own::CLOCK_KIND ClockOfKind(std::uint32_t kind) {
  return Holds(kForeignClockFileSystems, kind) ? own::CLOCK_KIND::Foreign
                                               : own::CLOCK_KIND::Local;
}

// A read lease is granted only while no one has the file open for writing
// (EAGAIN) on a local file system; any other refusal, and EAGAIN from a
// server's, means that no lease can be had here. False for a writer.
bool KeepWritersOut(int fd, own::FILE_OPENED& opened) {
  WatchLeaseBreaks();
  // Counted before the lease exists, so that a break of it cannot be missed.
  opened.LeaseBreaks = LeaseBreaks();
  const bool granted = fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
  const int refusal = errno;
  const std::uint32_t kind = FileSystemKind(fd, opened.Stamp.Volume);
  opened.Clock = ClockOfKind(kind);
  // A lease sees only the opens made through this kernel: on a file system
  // whose server takes writes of its own (FUSE, 9p, Ceph, clusters), it
  // keeps none of those out; NFS and SMB grant one only while the server
  // promises to call it back.
  if (granted) {
    opened.WritersKeptOut =
        opened.Clock == own::CLOCK_KIND::Local || Holds(kServerLeaseFileSystems, kind);
    return true;
  }
  return refusal != EAGAIN || Holds(kServerLeaseFileSystems, kind);
}

DWORD NotRegularReason(mode_t mode) {
  if (S_ISDIR(mode)) return EISDIR;
  if (S_ISFIFO(mode)) return kErrorIsPipe;
  if (S_ISSOCK(mode)) return kErrorIsSocket;
  return kErrorIsDevice;
}

HANDLE FailOpen(int fd, DWORD reason) {
  close(fd);
  SetLastError(reason);
  return INVALID_HANDLE_VALUE;
}

int OpenFlags(DWORD access) {
  const bool read = (access & GENERIC_READ) != 0;
  const bool write = (access & GENERIC_WRITE) != 0;
  // Non-blocking, so that a FIFO cannot hold the open until a writer comes;
  // reads of the regular files that stay open are not affected by it.
  const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (read && write) return flags | O_RDWR;
  return flags | (write ? O_WRONLY : O_RDONLY);
}

own::FILE_STAMP StampOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size),
          info.st_mtim.tv_sec * kNanoseconds + info.st_mtim.tv_nsec,
          info.st_ctim.tv_sec * kNanoseconds + info.st_ctim.tv_nsec};
}

// The open of a name that was a regular file when last looked at; one that
// is something else by now is caught by its descriptor and closed again.
// The status read that tells the kind is the stamp at the open too.
HANDLE OpenRegularFile(const std::string& path, DWORD desiredAccess, DWORD shareMode,
                       own::FILE_OPENED& opened) {
  const int fd = open(path.c_str(), OpenFlags(desiredAccess));
  if (fd < 0) {
    posix::SetLastErrno();
    struct stat info {};
    // A socket refuses the open itself, with a reason that names no socket.
    if (errno == ENXIO && stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
      SetLastError(kErrorIsSocket);
    return INVALID_HANDLE_VALUE;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) return FailOpen(fd, static_cast<DWORD>(errno));
  if (!S_ISREG(info.st_mode)) return FailOpen(fd, NotRegularReason(info.st_mode));
  opened = {StampOf(info), own::StampWindow(StampOf(info), kNanoseconds), false,
            own::CLOCK_KIND::Unknown, 0};
  const bool readOnly = (desiredAccess & GENERIC_WRITE) == 0;
  if (readOnly && (shareMode & FILE_SHARE_WRITE) == 0) {
    if (!KeepWritersOut(fd, opened)) return FailOpen(fd, kErrorSharingViolation);
  } else {
    opened.Clock = ClockOfKind(FileSystemKind(fd, opened.Stamp.Volume));
  }
  return fd;
}

// Even a failing open of a FIFO or a device acts on it (it releases a
// writer waiting on the FIFO), so their kind is told by name first. A
// name that cannot be looked up gets the open's own reason; one that
// changes kind after the look-up is caught after the open.
HANDLE OpenNamedFile(const std::string& path, DWORD desiredAccess, DWORD shareMode,
                     own::FILE_OPENED& opened) {
  struct stat named {};
  if (stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    SetLastError(NotRegularReason(named.st_mode));
    return INVALID_HANDLE_VALUE;
  }
  return OpenRegularFile(path, desiredAccess, shareMode, opened);
}

// The lookup already told the kind by name, but only of the name itself:
// a record found for a pattern may be of another name that matched it.
HANDLE OpenFoundFile(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                     DWORD foundAttributes, own::FILE_OPENED* opened) {
  const std::string path = posix::WideToBytes(fileName);
  if (foundAttributes != FILE_ATTRIBUTE_NORMAL || HasWildcard(ExtractFileName(path)))
    return OpenNamedFile(path, desiredAccess, shareMode, *opened);
  return OpenRegularFile(path, desiredAccess, shareMode, *opened);
}

BOOL ReadFileOnly(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead) {
  return ReadFile(file, buffer, bytesToRead, bytesRead, nullptr);
}

own::CACHED_READ ReadCached(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead) {
  iovec vector{buffer, bytesToRead};
  ssize_t done = 0;
  do {
    done = preadv2(static_cast<int>(file), &vector, 1, -1, RWF_NOWAIT);
  } while (done < 0 && errno == EINTR);
  *bytesRead = done > 0 ? static_cast<DWORD>(done) : 0;
  if (done >= 0) return own::CACHED_READ::Done;
  if (errno == EAGAIN) return own::CACHED_READ::NotCached;
  if (errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS)
    return own::CACHED_READ::CannotTell;
  posix::SetLastErrno();
  return own::CACHED_READ::Failed;
}

// A file's start only, so that many files asked for ahead hold little of
// the page cache; the kernel's own read-ahead follows a reading from there.
constexpr off_t kReadAheadBytes = 1 << 20;
// How many files are open at once to be asked for.
constexpr std::size_t kReadAheadBatch = 16;

// File systems whose reads in the ring start the disk's read even where
// they may not wait for it (the files are open non-blocking, so no read
// waits or goes to a worker thread): ext2 to ext4, XFS, Btrfs. Files on
// the others are asked for one by one.
constexpr std::uint32_t kStartReadFileSystems[] = {0xEF53, 0x58465342, 0x9123683E};

// Opens the file to ask for, if it is still a regular file; -1 when not.
// The descriptor's kind is checked: the name may have changed since its
// lookup. Not even the lookup's kind makes a FIFO safe to open.
int OpenToAskFor(LPCWSTR fileName, DWORD foundAttributes, struct stat& info) {
  const std::string path = posix::WideToBytes(fileName);
  if (foundAttributes != FILE_ATTRIBUTE_NORMAL || HasWildcard(ExtractFileName(path))) return -1;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
  close(fd);
  return -1;
}

// Small files on a disk the ring reads well go into one submission; the
// others, and all where the system has no ring, are asked for one by one.
void AskFor(int fd, const struct stat& info) {
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const auto device = static_cast<std::uint64_t>(info.st_dev);
  if (size <= posix::kStartReadBytes &&
      Holds(kStartReadFileSystems, FileSystemKind(fd, device)) && posix::QueueStartRead(fd, size))
    return;
  posix_fadvise(fd, 0, kReadAheadBytes, POSIX_FADV_WILLNEED);
}

void ReadAhead(std::span<const std::u16string> names, std::span<const DWORD> foundAttributes) {
  for (std::size_t start = 0; start < names.size(); start += kReadAheadBatch) {
    int asked[kReadAheadBatch];
    std::size_t opened = 0;
    const std::size_t end = std::min(names.size(), start + kReadAheadBatch);
    for (std::size_t i = start; i < end; ++i) {
      struct stat info {};
      const int fd = OpenToAskFor(names[i].c_str(), foundAttributes[i], info);
      if (fd < 0) continue;
      AskFor(fd, info);
      asked[opened++] = fd;
    }
    posix::SubmitStartReads();
    for (std::size_t i = 0; i < opened; ++i) close(asked[i]);
  }
}

// Whether a lease has kept every writer out since the open: taken on a
// local file system, where it sees every open, and asked for by no writer
// since. A write needs an open for writing (a truncation by name breaks
// the lease too), so the file is as it was at the open.
bool LeaseUnbroken(const own::FILE_OPENED& opened) {
  return opened.WritersKeptOut && opened.Clock == own::CLOCK_KIND::Local &&
         LeaseBreaks() == opened.LeaseBreaks;
}

BOOL RefreshStamp(HANDLE file, const own::FILE_OPENED& opened, own::FILE_STAMP* stamp) {
  if (LeaseUnbroken(opened)) {
    *stamp = opened.Stamp;
    return TRUE;
  }
  struct stat info {};
  if (fstat(static_cast<int>(file), &info) != 0) {
    posix::SetLastErrno();
    return FALSE;
  }
  *stamp = StampOf(info);
  return TRUE;
}

// The lease taken at the open is gone once a writer has asked to open the
// file; it is never taken again.
BOOL LeaseStillHeld(HANDLE file, const own::FILE_OPENED& opened) {
  return LeaseUnbroken(opened) ||
         (opened.WritersKeptOut && fcntl(static_cast<int>(file), F_GETLEASE) == F_RDLCK);
}

own::CLOCK_KIND ClockOf(HANDLE file) { return ClockOfKind(FileSystemKind(static_cast<int>(file))); }

own::STAMP_CLOCK StampClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return {now.tv_sec * kNanoseconds + now.tv_nsec, kNanoseconds};
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR fileName, WIN32_FIND_DATAW* findData) {
  std::string path = posix::WideToBytes(fileName);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    posix::SetLastErrno();
    if (!HasWildcard(ExtractFileName(path)) || !FindFirstMatch(path, path) ||
        (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0))
      return INVALID_HANDLE_VALUE;
  }
  FillFindData(info, ExtractFileName(path), findData);
  return kSearchHandle;
}

BOOL FindClose(HANDLE findFile) { return findFile == kSearchHandle; }

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   void* /*securityAttributes*/, DWORD /*creationDisposition*/,
                   DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
  own::FILE_OPENED opened{};
  return OpenNamedFile(posix::WideToBytes(fileName), desiredAccess, shareMode, opened);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
              void* /*overlapped*/) {
  ssize_t done = 0;
  do {
    done = read(static_cast<int>(file), buffer, bytesToRead);
  } while (done < 0 && errno == EINTR);
  if (bytesRead != nullptr) *bytesRead = done > 0 ? static_cast<DWORD>(done) : 0;
  if (done < 0) {
    posix::SetLastErrno();
    return FALSE;
  }
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distanceToMove, LONG* distanceToMoveHigh,
                     DWORD moveMethod) {
  const std::int64_t distance =
      distanceToMoveHigh == nullptr
          ? distanceToMove
          : static_cast<std::int64_t>(
                (static_cast<std::uint64_t>(static_cast<DWORD>(*distanceToMoveHigh))
                 << 32) |
                static_cast<DWORD>(distanceToMove));
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (moveMethod > FILE_END) {
    SetLastError(EINVAL);
    return INVALID_SET_FILE_POINTER;
  }
  const off_t position = lseek(static_cast<int>(file), distance, kWhence[moveMethod]);
  if (position < 0) {
    posix::SetLastErrno();
    return INVALID_SET_FILE_POINTER;
  }
  const auto result = static_cast<std::uint64_t>(position);
  if (distanceToMoveHigh != nullptr)
    *distanceToMoveHigh = static_cast<LONG>(result >> 32);
  SetLastError(0);
  return static_cast<DWORD>(result);
}

BOOL CloseHandle(HANDLE object) {
  if (close(static_cast<int>(object)) != 0) {
    posix::SetLastErrno();
    return FALSE;
  }
  return TRUE;
}

}  // namespace os

namespace os::posix {
const std::uint8_t* MapFile(HANDLE file, std::uint64_t size);
void UnmapFile(const std::uint8_t* view, std::uint64_t size);
}  // namespace os::posix

const own::TFileLayer own::kSystemFiles = {
    os::OpenFoundFile,  os::ReadFileOnly, os::ReadCached, os::ReadAhead,
    os::posix::MapFile, os::posix::UnmapFile, os::CloseHandle,
    os::RefreshStamp,   os::LeaseStillHeld, os::ClockOf, os::StampClock, os::Sleep,
};
