// Reads of open files: plain ones, and ones of the page cache alone, that
// tell whether the file is still on the disk.
#pragma once

#include "../FileLayer.h"

namespace os::posix {

BOOL ReadOpenFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead);
// preadv2 with RWF_NOWAIT.
own::CACHED_READ ReadCached(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead);

}  // namespace os::posix
