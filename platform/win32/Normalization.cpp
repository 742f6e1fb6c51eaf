// Unicode normalization is the system's: kernel32 has it from Windows 8
// on, normaliz.dll on Vista and 7. It is looked up when first needed, so
// that the program imports no DLL beyond the system's core ones.
#include <string>

#include "../OsApi.h"
#include "Win32.h"

namespace os {
namespace {

using TNormalizeString = int(WINAPI*)(int, const wchar_t*, int, wchar_t*, int);

// From the system folder by its full path, never a DLL of the same name
// beside the program.
::HMODULE SystemLibrary(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + name;
  return ::LoadLibraryW(path.c_str());
}

TNormalizeString FindNormalizeString() {
  for (const ::HMODULE library : {::GetModuleHandleW(L"kernel32.dll"),
                                  SystemLibrary(L"normaliz.dll")}) {
    if (library == nullptr) continue;
    if (const FARPROC found = ::GetProcAddress(library, "NormalizeString"))
      return reinterpret_cast<TNormalizeString>(reinterpret_cast<void*>(found));
  }
  return nullptr;
}

}  // namespace

int NormalizeString(int normForm, LPCWSTR sourceText, int sourceLength, LPWSTR destinationText,
                    int destinationLength) {
  static const TNormalizeString normalize = FindNormalizeString();
  if (normalize == nullptr) {
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
  }
  return normalize(normForm, win32::ToSystem(sourceText), sourceLength,
                   win32::ToSystem(destinationText), destinationLength);
}

}  // namespace os
