// The system's message boxes.
#include "Win32.h"

namespace os {

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return ::MessageBoxA(static_cast<::HWND>(owner), text, caption, type);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return ::MessageBoxW(static_cast<::HWND>(owner), win32::ToSystem(text),
                       win32::ToSystem(caption), type);
}

}  // namespace os
