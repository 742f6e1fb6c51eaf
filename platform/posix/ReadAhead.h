// The files next in line asked for from the disk ahead of their opens, so
// that one thread keeps many reads in flight.
#pragma once

#include <span>
#include <string>

#include "../OsApi.h"

namespace os::posix {

// The file layer's ReadAhead: each name that its lookup found to be a
// regular file, and that still is one, opened, its start asked for, and
// closed. Small files' starts on file systems the ring reads well go into
// one submission a batch; the others, and all where the system has no
// ring, are asked for with POSIX_FADV_WILLNEED.
void ReadAhead(std::span<const std::u16string> names, std::span<const DWORD> foundAttributes);

}  // namespace os::posix
