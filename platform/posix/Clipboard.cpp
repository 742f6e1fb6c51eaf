// The clipboard: the desktop's CLIPBOARD selection, as UTF-8 text, where a
// display is reachable. Without one there is no clipboard and every service
// fails, as the Win32 ones do when no clipboard can be had.
#include <cerrno>
#include <string>

#include "../OsApi.h"
#include "../OwnErrors.h"
#include "Desktop.h"
#include "Names.h"

namespace os {
namespace {

bool clipboardOpen = false;

template <class T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// The block's text up to its terminating NUL, as CF_UNICODETEXT holds it.
bool ReadBlockText(HGLOBAL memory, std::string& bytes) {
  const auto* text = static_cast<const WCHAR*>(GlobalLock(memory));
  if (text == nullptr) return false;
  bytes = posix::WideToBytes(text);
  GlobalUnlock(memory);
  return true;
}

}  // namespace

BOOL OpenClipboard(HWND /*newOwner*/) {
  if (posix::Desktop() == nullptr) return Fail(kErrorNoClipboard, FALSE);
  if (clipboardOpen) return Fail(EBUSY, FALSE);
  clipboardOpen = true;
  return TRUE;
}

// The selection is replaced as a whole when the text comes, so emptying
// only needs the clipboard open.
BOOL EmptyClipboard() {
  if (!clipboardOpen) return Fail(EACCES, FALSE);
  return TRUE;
}

// Once GTK holds its own copy of the text the block has served its turn,
// and as the clipboard owns it, the clipboard frees it. The handle still
// comes back, as the sign that the data was taken.
HGLOBAL SetClipboardData(UINT format, HGLOBAL memory) {
  if (!clipboardOpen) return Fail(EACCES, HGLOBAL{});
  if (format != CF_UNICODETEXT || memory == nullptr) return Fail(EINVAL, HGLOBAL{});
  std::string text;
  if (!ReadBlockText(memory, text)) return Fail(EINVAL, HGLOBAL{});
  if (!posix::DesktopIfOpen()->SetClipboardText(text.data(), text.size()))
    return Fail(kErrorNoClipboard, HGLOBAL{});
  GlobalFree(memory);
  return memory;
}

BOOL CloseClipboard() {
  if (!clipboardOpen) return Fail(EACCES, FALSE);
  clipboardOpen = false;
  return TRUE;
}

}  // namespace os
