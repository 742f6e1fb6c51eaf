// Finds the program's box on the screen: the visible dialog of a process,
// either the system's message box or the box that scrolls a long report.
// Shared by the end-to-end harness and the bench's box timer.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE  // the wide forms of the system's resource names (IDI_...)
#endif
#include <windows.h>

#include <cwchar>

namespace e2e::win32 {

inline constexpr int kDialogTextId = 0xFFFF;  // a message box's static text

inline constexpr wchar_t kRichEditClass[] = L"RichEdit20W";

// The box's text: the message box's static, or the rich edit control of
// the box that scrolls; null while the box is not yet laid out.
inline HWND TextControl(HWND box) {
  if (const HWND text = GetDlgItem(box, kDialogTextId)) return text;
  return FindWindowExW(box, nullptr, kRichEditClass, nullptr);
}

struct TBoxSearch {
  DWORD ProcessId;
  HWND Box;
};

inline BOOL CALLBACK FindBoxOfProcess(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<TBoxSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (owner != search.ProcessId || !IsWindowVisible(window) ||
      std::wcscmp(className, L"#32770") != 0)
    return TRUE;
  search.Box = window;
  return FALSE;
}

// The visible dialog of the process that holds its text, or null.
inline HWND FindBoxOf(DWORD processId) {
  TBoxSearch search{processId, nullptr};
  EnumWindows(FindBoxOfProcess, reinterpret_cast<LPARAM>(&search));
  return search.Box != nullptr && TextControl(search.Box) != nullptr ? search.Box : nullptr;
}

}  // namespace e2e::win32
