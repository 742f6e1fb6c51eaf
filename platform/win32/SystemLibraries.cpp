/*
 * Loads a system DLL by full path, bypassing the DLL search order.
 */
#include "SystemLibraries.h"

#include <string>

namespace os::win32 {

::HMODULE LoadSystemLibrary(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  // Zero means failure; MAX_PATH or more is the buffer size needed, not a length.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  return ::LoadLibraryW((std::wstring(folder, length) + L"\\" + name).c_str());
}

}  // namespace os::win32
