// The file layer's table on Linux, from the rooms that keep its rules
// (opens and leases, reads, stamps, reads ahead, mapped views), and the
// plain handle calls of the run-time library's streams.
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "../FileLayer.h"
#include "../OsApi.h"
#include "Errors.h"
#include "Leases.h"
#include "MappedViews.h"
#include "Opens.h"
#include "ReadAhead.h"
#include "Reads.h"
#include "Stamps.h"
#include "SystemCalls.h"

namespace os {

// A read may give fewer bytes than asked, and the end of the file is TRUE with a count of 0; only
// a failed call gives FALSE.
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
  // Without a high half the distance is a signed 32-bit number, so -1 steps back one byte. With
  // one, the low half joins as unsigned bits: high 0 and low -1 make 4294967295, where a
  // sign-extended low half would overwrite the high one.
  const std::int64_t distance =
      distanceToMoveHigh == nullptr
          ? distanceToMove
          : static_cast<std::int64_t>(
                (static_cast<std::uint64_t>(static_cast<DWORD>(*distanceToMoveHigh))
                 << 32) |
                static_cast<DWORD>(distanceToMove));
  // Indexed by moveMethod itself, so the order must follow the FILE_ values; the check below
  // bounds the index.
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
  // The low half of a valid position can equal INVALID_SET_FILE_POINTER; the cleared error tells
  // it from a failure.
  SetLastError(0);
  return static_cast<DWORD>(result);
}

BOOL CloseHandle(HANDLE object) {
  // Not repeated after EINTR, unlike the read: Linux has let go of the descriptor by then, and a
  // second close could hit one opened since.
  if (close(static_cast<int>(object)) != 0) {
    posix::SetLastErrno();
    return FALSE;
  }
  return TRUE;
}

namespace posix {
namespace {

BOOL CloseOpenFile(HANDLE file) {
  if (Sys().Close(static_cast<int>(file)) == 0) return TRUE;
  SetLastErrno();
  return FALSE;
}

BOOL WritersStillKeptOut(HANDLE file, const own::FILE_OPENED& opened) {
  return LeaseStillHeld(static_cast<int>(file), opened);
}

}  // namespace
}  // namespace posix
}  // namespace os

// Filled by position, so the entries must keep the order of own::TFileLayer's members.
const own::TFileLayer own::kSystemFiles = {
    os::posix::OpenFoundFile, os::posix::ReadOpenFile,  os::posix::ReadCached,
    os::posix::ReadAhead,     os::posix::MapFile,       os::posix::UnmapFile,
    os::posix::CloseOpenFile, os::posix::RefreshStamp,  os::posix::WritersStillKeptOut,
    os::posix::StampClock,    os::posix::SleepFor,      os::posix::GuardMappedReads,
    os::posix::IsOutOfHandles,
};
