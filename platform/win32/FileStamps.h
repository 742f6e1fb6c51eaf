// The stamp of an open file, as the file layer takes it at the open and
// again after the last read.
#pragma once

#include "../FileLayer.h"
#include "Win32.h"

namespace os::win32 {

// The identity, size and times; false with a last error when the system
// gives none.
::BOOL StampAtOpen(::HANDLE file, own::FILE_STAMP* stamp);

// The size and times only: the identity of an open handle's file cannot
// change.
::BOOL RefreshStamp(::HANDLE file, own::FILE_STAMP* stamp);

}  // namespace os::win32
