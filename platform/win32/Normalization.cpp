// Unicode normalization is the system's: kernel32 has it from Windows 8
// on, normaliz.dll on Vista and 7. It is looked up when first needed, so
// that the program imports no DLL beyond the system's core ones.
#include <string>
#include <vector>

#include "../OsApi.h"
#include "SystemLibraries.h"
#include "Win32.h"

namespace os {
namespace {

using TNormalizeString = int(WINAPI*)(int, const wchar_t*, int, wchar_t*, int);

TNormalizeString FindNormalizeString() {
  for (const ::HMODULE library : {::GetModuleHandleW(L"kernel32.dll"),
                                  win32::LoadSystemLibrary(L"normaliz.dll")}) {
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
  const wchar_t* source = win32::ToSystem(sourceText);
  if (destinationLength != 0)
    return normalize(normForm, source, sourceLength, win32::ToSystem(destinationText),
                     destinationLength);
  // Without room the system names only an estimate, which a character of
  // many parts exceeds: the text is normalized into room of the size named
  // until it fits, so that the caller's room is the text's own length.
  int room = normalize(normForm, source, sourceLength, nullptr, 0);
  std::vector<wchar_t> scratch;
  for (int tries = 0; room > 0 && tries < 8; ++tries) {
    scratch.resize(static_cast<std::size_t>(room));
    const int made = normalize(normForm, source, sourceLength, scratch.data(), room);
    if (made > 0) return made;
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
    room = made < 0 && -made > room ? -made : room * 2;
  }
  return 0;
}

}  // namespace os
