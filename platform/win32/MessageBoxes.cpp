// The system's message boxes; a text too tall for the screen goes to the
// scrolling box instead, which the system's box does not do.
#include "ReportBox.h"
#include "Win32.h"

namespace os {

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return ::MessageBoxA(static_cast<::HWND>(owner), text, caption, type);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  const wchar_t* shown = win32::ToSystem(text);
  if (owner == nullptr && win32::ScrollingBoxTakes(type) && !win32::FitsMessageBox(shown))
    return win32::ScrollingMessageBox(shown, win32::ToSystem(caption), type);
  return ::MessageBoxW(static_cast<::HWND>(owner), shown, win32::ToSystem(caption), type);
}

}  // namespace os
