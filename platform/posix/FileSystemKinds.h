// What the kind of a file's file system, as statfs(2) names it, tells the
// file layer: whose clock stamps its files, whether a read lease there
// keeps every writer out, whether its size is the length its reads give,
// and whether the ring's reads of it start the disk's read.
#pragma once

#include <cstdint>

#include "../FileLayer.h"

namespace os::posix {

struct TFileSystemKind {
  own::CLOCK_KIND Clock;
  // A lease granted here sees every open that could write: this kernel's
  // local file systems, and NFS and SMB, whose server grants the lease
  // only while it promises to call it back (delegation, oplock).
  bool LeaseKeepsWritersOut;
  // Only NFS and SMB: a lease refused with EAGAIN says that the server
  // holds no delegation, not that a writer has the file open.
  bool ServerGrantsLeases;
  // False on pseudo file systems, whose files read on to their first empty
  // read whatever size they show.
  bool LengthKnown;
  // ext2 to ext4, XFS, Btrfs.
  bool RingStartsReads;
};

// The kind of the file system the descriptor's file lives on, which is on
// device. One known answer is kept for each device, as the files of a run
// mostly share one, so that a file costs no call of its own for it; a
// failed answer is kept for nothing. A kind that cannot be told, or that
// is named nowhere here, is read as a server's: its times are another
// clock's, and a lease there keeps no writer out.
TFileSystemKind FileSystemKindOf(int fd, std::uint64_t device);

}  // namespace os::posix
