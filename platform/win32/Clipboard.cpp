// The system clipboard.
#include "Win32.h"

namespace os {

BOOL OpenClipboard(HWND newOwner) { return ::OpenClipboard(static_cast<::HWND>(newOwner)); }
BOOL EmptyClipboard() { return ::EmptyClipboard(); }
// Once this succeeds the system owns the block; on a null return the caller still has to free it.
HGLOBAL SetClipboardData(UINT format, HGLOBAL memory) {
  return ::SetClipboardData(format, memory);
}
BOOL CloseClipboard() { return ::CloseClipboard(); }

}  // namespace os
