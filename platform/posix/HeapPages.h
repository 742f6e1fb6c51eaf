// The heap of a run over many names, taken from the system in large pages.
#pragma once

#include <cstddef>

namespace os::posix {

// Readies the heap for a run over `names` names; nothing for a few.
void PrepareHeap(std::size_t names);

}  // namespace os::posix
