// Memory the run fills in large pieces: the heap of a run over many names,
// and buffers (OwnServices.h), taken from the system in huge pages where a
// fault a page would cost more.
#pragma once

#include <cstddef>

namespace os::posix {

// Readies the heap for a run over `names` names; nothing for a few.
void PrepareHeap(std::size_t names);

}  // namespace os::posix
