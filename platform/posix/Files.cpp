// Files on Linux: lookups by stat, opens of regular files only, the
// read-only sharing rule told by a read lease, and the stamps that tell
// whether a file changed while it was open.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>

#include "../FileNames.h"
#include "../OsApi.h"
#include "../OwnErrors.h"
#include "Errors.h"
#include "Names.h"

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

// A writer waiting on our lease gets a signal whose default action would end
// the process: drop it, and let the writer wait until the file is closed.
void IgnoreLeaseBreaks() {
  static const bool ignored = [] {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGIO, &action, nullptr) == 0;
  }();
  (void)ignored;
}

// A read lease is granted only while no one has the file open for writing
// (EAGAIN); any other refusal means no lease can be had here at all.
bool DenyWriters(int fd) {
  IgnoreLeaseBreaks();
  if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return true;
  return errno != EAGAIN;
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

// The open of a name that was a regular file when last looked at; one that
// is something else by now is caught by its descriptor and closed again.
HANDLE OpenRegularFile(const std::string& path, DWORD desiredAccess, DWORD shareMode) {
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
  const bool readOnly = (desiredAccess & GENERIC_WRITE) == 0;
  if (readOnly && (shareMode & FILE_SHARE_WRITE) == 0 && !DenyWriters(fd))
    return FailOpen(fd, kErrorSharingViolation);
  return fd;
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
  const std::string path = posix::WideToBytes(fileName);
  // Even a failing open of a FIFO or a device acts on it (it releases a
  // writer waiting on the FIFO), so their kind is told by name first. A
  // name that cannot be looked up gets the open's own reason; one that
  // changes kind after the look-up is caught after the open.
  struct stat named {};
  if (stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    SetLastError(NotRegularReason(named.st_mode));
    return INVALID_HANDLE_VALUE;
  }
  return OpenRegularFile(path, desiredAccess, shareMode);
}

// The lookup already told the kind by name, but only of the name itself:
// a record found for a pattern may be of another name that matched it.
HANDLE CreateFoundFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                        DWORD foundAttributes) {
  const std::string path = posix::WideToBytes(fileName);
  if (foundAttributes != FILE_ATTRIBUTE_NORMAL || HasWildcard(ExtractFileName(path)))
    return CreateFileW(fileName, desiredAccess, shareMode, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, 0);
  return OpenRegularFile(path, desiredAccess, shareMode);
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

BOOL GetFileStamp(HANDLE file, FILE_STAMP* stamp) {
  struct stat info {};
  if (fstat(static_cast<int>(file), &info) != 0) {
    posix::SetLastErrno();
    return FALSE;
  }
  *stamp = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            info.st_mtim.tv_sec * kNanoseconds + info.st_mtim.tv_nsec,
            info.st_ctim.tv_sec * kNanoseconds + info.st_ctim.tv_nsec};
  return TRUE;
}

BOOL RefreshFileStamp(HANDLE file, FILE_STAMP* stamp) { return GetFileStamp(file, stamp); }

STAMP_CLOCK GetStampClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return {now.tv_sec * kNanoseconds + now.tv_nsec, kNanoseconds};
}

// The lease taken at the open is gone once a writer has asked to open the
// file; it is never taken again.
BOOL WritersKeptOut(HANDLE file) { return fcntl(static_cast<int>(file), F_GETLEASE) == F_RDLCK; }

BOOL CloseHandle(HANDLE object) {
  if (close(static_cast<int>(object)) != 0) {
    posix::SetLastErrno();
    return FALSE;
  }
  return TRUE;
}

}  // namespace os
