// Reads of many small files' starts handed to the kernel in one call
// (io_uring), so that one thread keeps their reads in flight for a call a
// batch instead of one a file; where the system has no ring, callers ask
// for each file with posix_fadvise instead.
#pragma once

#include <cstdint>

namespace os::posix {

// The most of a file one start read asks for: files up to this size are
// read whole, so that nothing of them is left to ask for later.
inline constexpr std::uint64_t kStartReadBytes = 64 * 1024;

// Queues a read of the file's first bytes into a buffer nobody reads;
// false where there is no ring or no room in it, and nothing was queued.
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
