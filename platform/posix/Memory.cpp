// Global memory blocks: a header holding the size and lock count, then the
// bytes the block's owner sees while it is locked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "../OsApi.h"

namespace os {
namespace {

struct alignas(std::max_align_t) TBlockHeader {
  SIZE_T Size;
  unsigned Locks;
};

constexpr UINT kZeroInit = 0x40;

TBlockHeader* Header(HGLOBAL memory) { return static_cast<TBlockHeader*>(memory); }

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if (bytes > SIZE_MAX - sizeof(TBlockHeader)) return nullptr;
  void* memory = std::malloc(sizeof(TBlockHeader) + bytes);
  if (memory == nullptr) return nullptr;
  auto* header = new (memory) TBlockHeader{bytes, 0};
  if ((flags & kZeroInit) != 0) std::memset(header + 1, 0, bytes);
  return header;
}

LPVOID GlobalLock(HGLOBAL memory) {
  if (memory == nullptr) return nullptr;
  ++Header(memory)->Locks;
  return Header(memory) + 1;
}

BOOL GlobalUnlock(HGLOBAL memory) {
  if (memory == nullptr || Header(memory)->Locks == 0) return FALSE;
  return --Header(memory)->Locks != 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  std::free(memory);
  return nullptr;
}

}  // namespace os
