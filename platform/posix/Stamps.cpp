/*
 * Reduces a file's status and the real-time clock to nanosecond counts on one scale, so that the
 * two can be compared.
 */
#include "Stamps.h"

#include <cerrno>
#include <ctime>

#include "Errors.h"
#include "Leases.h"
#include "SystemCalls.h"

namespace os::posix {

own::FILE_STAMP StampOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size),
          info.st_mtim.tv_sec * kNanoseconds + info.st_mtim.tv_nsec,
          info.st_ctim.tv_sec * kNanoseconds + info.st_ctim.tv_nsec};
}

BOOL RefreshStamp(HANDLE file, const own::FILE_OPENED& opened, own::FILE_STAMP* stamp) {
  if (LeaseUnbroken(opened)) {
    *stamp = opened.Stamp;
    return TRUE;
  }
  struct stat info {};
  // On failure the caller's stamp stays as it was.
  if (Sys().Fstat(static_cast<int>(file), &info) != 0) {
    SetLastErrno();
    return FALSE;
  }
  *stamp = StampOf(info);
  return TRUE;
}

own::STAMP_CLOCK StampClock() {
  timespec now{};
  Sys().ClockGettime(CLOCK_REALTIME, &now);
  return {now.tv_sec * kNanoseconds + now.tv_nsec, kNanoseconds};
}

void SleepFor(DWORD milliseconds) {
  // 2500 ms becomes 2 s and 500,000,000 ns, as nanosleep refuses a nanosecond part of a full
  // second or more.
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000};
  // A signal leaves the unslept rest in left, so the next round sleeps only that.
  while (Sys().Nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace os::posix
