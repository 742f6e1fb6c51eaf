// Files mapped for reading (the file layer's Map and Unmap), and the guard
// that turns a fault in a view into an answer.
#pragma once

#include <cstdint>

#include "../OsApi.h"

namespace os::posix {

// The open file's first size bytes as a read-only view; null where none
// can be made, or where the page cache holds the file in folios too small
// for a view to pay, and the file is read instead.
const std::uint8_t* MapFile(HANDLE file, std::uint64_t size);
void UnmapFile(const std::uint8_t* view, std::uint64_t size);

// The file layer's GuardMappedReads: a fault in a live view (SIGBUS) jumps
// back out of body.
const std::uint8_t* GuardMappedReads(void (*body)(void*), void* context);

}  // namespace os::posix
