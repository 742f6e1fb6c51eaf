// The terminal has no clipboard: every clipboard service fails, as the
// Win32 ones do when no clipboard can be had.
#include "../OsApi.h"
#include "Errors.h"

namespace os {

BOOL OpenClipboard(HWND /*newOwner*/) {
  SetLastError(posix::kErrorNoClipboard);
  return FALSE;
}

BOOL EmptyClipboard() {
  SetLastError(posix::kErrorNoClipboard);
  return FALSE;
}

HGLOBAL SetClipboardData(UINT /*format*/, HGLOBAL /*memory*/) {
  SetLastError(posix::kErrorNoClipboard);
  return nullptr;
}

BOOL CloseClipboard() {
  SetLastError(posix::kErrorNoClipboard);
  return FALSE;
}

}  // namespace os
