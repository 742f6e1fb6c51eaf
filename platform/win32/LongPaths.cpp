#include "LongPaths.h"

#include <cwchar>
#include <vector>

#include "Win32.h"

namespace os::win32 {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveAbsolute(const wchar_t* path) {
  return ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
         path[1] == L':' && IsSeparator(path[2]);
}

// \\server\share, but not the \\?\ and \\.\ forms, which go as they are.
bool IsUnc(const wchar_t* path) {
  return IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] != L'\0' &&
         !((path[2] == L'?' || path[2] == L'.') && IsSeparator(path[3]));
}

}  // namespace

std::wstring FullPathW(const wchar_t* path) {
  std::vector<wchar_t> buffer(std::wcslen(path) + MAX_PATH);
  DWORD length = ::GetFullPathNameW(path, static_cast<DWORD>(buffer.size()),
                                    buffer.data(), nullptr);
  if (length >= buffer.size()) {
    buffer.resize(length);
    length = ::GetFullPathNameW(path, static_cast<DWORD>(buffer.size()),
                                buffer.data(), nullptr);
  }
  if (length == 0 || length >= buffer.size()) return {};
  return std::wstring(buffer.data(), length);
}

// The \\?\ form skips the system's folding of "." and "..", forward
// slashes and trailing dots, so the path is folded first.
std::wstring LongPathForm(const wchar_t* path) {
  const bool drive = IsDriveAbsolute(path);
  const bool unc = !drive && IsUnc(path);
  if (std::wcslen(path) < MAX_PATH || (!drive && !unc)) return path;
  std::wstring full = FullPathW(path);
  if (full.empty()) full = path;
  if (IsDriveAbsolute(full.c_str())) return L"\\\\?\\" + full;
  if (IsUnc(full.c_str())) return L"\\\\?\\UNC\\" + full.substr(2);
  return full;
}

}  // namespace os::win32
