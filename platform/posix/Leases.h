// Read leases, which tell the read-only sharing rule on Linux: one is
// granted only while no one has the file open for writing, and a writer's
// open breaks it, which the kernel tells the holder by SIGIO before the
// writer may go on.
#pragma once

#include "../FileLayer.h"
#include "FileSystemKinds.h"

namespace os::posix {

// Takes a read lease on the open file, on a file system of kind, for
// opened: sets whether writers are kept out, and the count of breaks
// before the lease. False where the lease is refused because another
// process has the file open for writing.
bool TakeLease(int fd, const TFileSystemKind& kind, own::FILE_OPENED& opened);

// Whether the lease has kept every writer out since the open: taken on a
// local file system, where it sees every open, and asked for by no writer
// since. A write needs an open for writing (a truncation by name breaks the
// lease too), so the file is as it was at the open.
bool LeaseUnbroken(const own::FILE_OPENED& opened);

// Whether the lease taken at the open is still held: broken since, it is
// never taken again.
bool LeaseStillHeld(int fd, const own::FILE_OPENED& opened);

}  // namespace os::posix
