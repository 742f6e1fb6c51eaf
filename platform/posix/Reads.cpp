/*
 * Reads from a file's current position, repeating a call that a signal interrupted. ReadOpenFile
 * may wait for the disk; ReadCached takes only what can be had without waiting.
 */
#include "Reads.h"

#include <sys/uio.h>

#include <cerrno>

#include "Errors.h"
#include "SystemCalls.h"

namespace os::posix {

BOOL ReadOpenFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead) {
  ssize_t done = 0;
  do {
    done = Sys().Read(static_cast<int>(file), buffer, bytesToRead);
  } while (done < 0 && errno == EINTR);
  *bytesRead = done > 0 ? static_cast<DWORD>(done) : 0;
  // Zero bytes is the end of the file and counts as success.
  if (done >= 0) return TRUE;
  SetLastErrno();
  return FALSE;
}

own::CACHED_READ ReadCached(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead) {
  iovec vector{buffer, bytesToRead};
  ssize_t done = 0;
  do {
    // Offset -1 reads at the file position and advances it, as read does.
    done = Sys().Preadv2(static_cast<int>(file), &vector, 1, -1, RWF_NOWAIT);
  } while (done < 0 && errno == EINTR);
  *bytesRead = done > 0 ? static_cast<DWORD>(done) : 0;
  if (done >= 0) return own::CACHED_READ::Done;
  if (errno == EAGAIN) return own::CACHED_READ::NotCached;
  // The kernel or the file system does not support such a read.
  if (errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS)
    return own::CACHED_READ::CannotTell;
  SetLastErrno();
  return own::CACHED_READ::Failed;
}

}  // namespace os::posix
