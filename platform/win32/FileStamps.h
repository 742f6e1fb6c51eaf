// The stamp of an open file, as the file layer takes it at the open and
// again after the last read.
#pragma once

#include <cstdint>

#include "../FileLayer.h"
#include "Win32.h"

namespace os::win32 {

// The unit of the system's file times and clock: 100 ns, from 1601.
inline constexpr std::int64_t kUnitsPerSecond = 10000000;

// The size and times; false with a last error when the system gives none.
// No identity: the program's opens keep writers out, so its stamps are
// compared within one handle only, whose file cannot change.
::BOOL ReadStamp(::HANDLE file, own::FILE_STAMP* stamp);

}  // namespace os::win32
