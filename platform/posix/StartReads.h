// Reads of many small files' starts handed to the kernel in one call
// (io_uring), so that one thread keeps their reads in flight for a call a
// batch instead of one a file; where the system has no ring, callers ask
// for each file with posix_fadvise instead.
#pragma once

#include <cstdint>

namespace os::posix {

// The first read of a file asked for through the ring: files up to this
// size are read whole by it.
inline constexpr std::uint64_t kStartReadBytes = 16 * 1024;
// Files up to this size are asked for through the ring; larger ones, which
// a lane maps once their start is in, are left to the hint and to the
// read-ahead of the lane's own reading.
inline constexpr std::uint64_t kRingAskedUpTo = 1 << 20;

// Queues the reads that ask for a file of size bytes into a buffer nobody
// reads; false where there is no ring or no room in it, and nothing was
// queued. A file larger than kStartReadBytes gets two: its first
// kStartReadBytes, whose read-ahead the kernel reads in small folios and
// marks where its reader would ask for more, and a read at that mark, on
// which the kernel reads ahead of it in folios four times as large, as it
// does for a reader that goes on. The reads are made in the order queued.
// The descriptor must be open non-blocking: a read that would wait then
// answers at once, having started the disk's read, and none waits in a
// worker thread of the kernel's.
bool QueueStartRead(int fd, std::uint64_t size);

// Hands the queued reads to the kernel, which takes what it needs of each
// descriptor at once: they may be closed as soon as this returns.
void SubmitStartReads();

// Closes the ring, if one was made: it is its kernel's, and goes when the
// calls it was made through do.
void DropStartReadRing();

}  // namespace os::posix
