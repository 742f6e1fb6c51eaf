// Conversions between UTF-16 and the ANSI code page are the system's.
#include "Win32.h"

namespace os {

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText, int wideLength,
                        LPSTR multiByteText, int multiByteLength, LPCSTR defaultChar,
                        BOOL* usedDefaultChar) {
  return ::WideCharToMultiByte(codePage, flags, win32::ToSystem(wideText), wideLength,
                               multiByteText, multiByteLength, defaultChar,
                               usedDefaultChar);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteText,
                        int multiByteLength, LPWSTR wideText, int wideLength) {
  return ::MultiByteToWideChar(codePage, flags, multiByteText, multiByteLength,
                               win32::ToSystem(wideText), wideLength);
}

LPSTR CharNextA(LPCSTR current) { return ::CharNextA(current); }

}  // namespace os
