// Stamps of open files and the clock that stamps them, in nanoseconds from
// 1970, CLOCK_REALTIME as the kernel's file times are.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "../FileLayer.h"

namespace os::posix {

inline constexpr std::int64_t kNanoseconds = 1000000000;

// The stamp a status read gives.
own::FILE_STAMP StampOf(const struct stat& info);

// The stamp again, after the reads: the open's own, unasked, while its
// lease keeps every writer out and none has asked for the file.
BOOL RefreshStamp(HANDLE file, const own::FILE_OPENED& opened, own::FILE_STAMP* stamp);

own::STAMP_CLOCK StampClock();
void SleepFor(DWORD milliseconds);

}  // namespace os::posix
