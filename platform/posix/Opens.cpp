#include "Opens.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "../FileNames.h"
#include "../OwnErrors.h"
#include "Errors.h"
#include "FileSystemKinds.h"
#include "Leases.h"
#include "Lookups.h"
#include "Names.h"
#include "Stamps.h"
#include "SystemCalls.h"

namespace os::posix {
namespace {

DWORD NotRegularReason(mode_t mode) {
  if (S_ISDIR(mode)) return EISDIR;
  if (S_ISFIFO(mode)) return kErrorIsPipe;
  if (S_ISSOCK(mode)) return kErrorIsSocket;
  return kErrorIsDevice;
}

HANDLE FailOpen(int fd, DWORD reason) {
  Sys().Close(fd);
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

// What the open's status read tells, before any lease: the stamp, its
// window, and the kind's clock and length.
own::FILE_OPENED OpenedWithout(const own::FILE_STAMP& stamp, const TFileSystemKind& kind) {
  return {stamp, own::StampWindow(stamp, kNanoseconds), false, kind.Clock, 0, kind.LengthKnown};
}

// The open of a name that was a regular file when last looked at; one that
// is something else by now is caught by its descriptor and closed again.
// The status read that tells the kind is the stamp at the open too.
HANDLE OpenRegularFile(const std::string& path, DWORD desiredAccess, DWORD shareMode,
                       own::FILE_OPENED& opened) {
  const int fd = Sys().Open(path.c_str(), OpenFlags(desiredAccess));
  if (fd < 0) {
    SetLastErrno();
    struct stat info {};
    // A socket refuses the open itself, with a reason that names no socket.
    if (errno == ENXIO && Sys().Stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
      SetLastError(kErrorIsSocket);
    return INVALID_HANDLE_VALUE;
  }
  struct stat info {};
  if (Sys().Fstat(fd, &info) != 0) return FailOpen(fd, static_cast<DWORD>(errno));
  if (!S_ISREG(info.st_mode)) return FailOpen(fd, NotRegularReason(info.st_mode));
  const own::FILE_STAMP stamp = StampOf(info);
  const TFileSystemKind kind = FileSystemKindOf(fd, stamp.Volume);
  opened = OpenedWithout(stamp, kind);
  const bool readOnly = (desiredAccess & GENERIC_WRITE) == 0;
  if (readOnly && (shareMode & FILE_SHARE_WRITE) == 0 && !TakeLease(fd, kind, opened))
    return FailOpen(fd, kErrorSharingViolation);
  return fd;
}

// Even a failing open of a FIFO or a device acts on it (it releases a
// writer waiting on the FIFO), so their kind is told by name first. A
// name that cannot be looked up gets the open's own reason; one that
// changes kind after the look-up is caught after the open.
HANDLE OpenNamedFile(const std::string& path, DWORD desiredAccess, DWORD shareMode,
                     own::FILE_OPENED& opened) {
  struct stat named {};
  if (Sys().Stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    SetLastError(NotRegularReason(named.st_mode));
    return INVALID_HANDLE_VALUE;
  }
  return OpenRegularFile(path, desiredAccess, shareMode, opened);
}

}  // namespace

bool FoundRegularByName(const std::string& path, DWORD foundAttributes) {
  return foundAttributes == FILE_ATTRIBUTE_NORMAL && !HasWildcard(ExtractFileName(path));
}

HANDLE OpenFoundFile(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                     DWORD foundAttributes, own::FILE_OPENED* opened) {
  const std::string path = WideToBytes(fileName);
  if (!FoundRegularByName(path, foundAttributes))
    return OpenNamedFile(path, desiredAccess, shareMode, *opened);
  return OpenRegularFile(path, desiredAccess, shareMode, *opened);
}

}  // namespace os::posix
