// Global memory blocks are the system's, as the clipboard takes them.
#include "Win32.h"

namespace os {

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) { return ::GlobalAlloc(flags, bytes); }
LPVOID GlobalLock(HGLOBAL memory) { return ::GlobalLock(memory); }
BOOL GlobalUnlock(HGLOBAL memory) { return ::GlobalUnlock(memory); }
HGLOBAL GlobalFree(HGLOBAL memory) { return ::GlobalFree(memory); }

}  // namespace os
