// Path rules of Windows: backslash and the drive colon end the directory
// part of a name; a lookup drops one trailing backslash.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../OwnServices.h"
#include "LongPaths.h"
#include "Win32.h"

namespace os {
namespace {

// The 8-bit form takes no name longer than the classic limit; the wide one
// does, so a long name goes that way, through the same code page.
::DWORD LongFullPathNameA(LPCSTR fileName, ::DWORD bufferLength, LPSTR buffer,
                          LPSTR* filePart) {
  const int nameLength = ::MultiByteToWideChar(CP_ACP, 0, fileName, -1, nullptr, 0);
  if (nameLength <= 0) return 0;
  std::vector<wchar_t> name(static_cast<std::size_t>(nameLength));
  ::MultiByteToWideChar(CP_ACP, 0, fileName, -1, name.data(), nameLength);
  const std::wstring full = win32::FullPathW(name.data());
  if (full.empty()) return 0;
  const int wideLength = static_cast<int>(full.size());
  const int ansiLength = ::WideCharToMultiByte(CP_ACP, 0, full.data(), wideLength, nullptr, 0,
                                               nullptr, nullptr);
  if (ansiLength <= 0) return 0;
  const auto size = static_cast<::DWORD>(ansiLength);
  if (buffer == nullptr || size >= bufferLength) return size + 1;
  ::WideCharToMultiByte(CP_ACP, 0, full.data(), wideLength, buffer, ansiLength, nullptr,
                        nullptr);
  buffer[size] = '\0';
  if (filePart != nullptr) {
    char* slash = std::strrchr(buffer, '\\');
    *filePart = slash == nullptr || slash[1] == '\0' ? nullptr : slash + 1;
  }
  return size;
}

}  // namespace

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer,
                       LPSTR* filePart) {
  const ::DWORD length = ::GetFullPathNameA(fileName, bufferLength, buffer, filePart);
  if (length == 0 && fileName != nullptr && std::strlen(fileName) >= MAX_PATH)
    return LongFullPathNameA(fileName, bufferLength, buffer, filePart);
  return length;
}

DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart) {
  const std::wstring full = win32::FullPathW(win32::ToSystem(fileName));
  if (full.empty()) return 0;
  if (buffer == nullptr || full.size() >= bufferLength)
    return static_cast<DWORD>(full.size() + 1);
  std::copy(full.begin(), full.end(), buffer);
  buffer[full.size()] = u'\0';
  if (filePart != nullptr) {
    const std::size_t name = full.rfind(L'\\') + 1;
    *filePart = name == full.size() ? nullptr : buffer + name;
  }
  return static_cast<DWORD>(full.size());
}


}  // namespace os

// The program's own services (OwnServices.h).
namespace own {

bool IsNameDelimiter(os::WCHAR c) { return c == u'\\' || c == u':'; }

bool IsTrailingSlash(os::WCHAR c) { return c == u'\\'; }

os::WCHAR PathSeparator() { return u'\\'; }

}  // namespace own
