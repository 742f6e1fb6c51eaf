// Absolute paths too long for the classic limit reach the system in their
// \\?\ form (UNC paths as \\?\UNC\server\share\...); all others as given.
#pragma once

#include <string>

namespace os::win32 {

std::wstring LongPathForm(const wchar_t* path);

// The system's full path of a name of any length ("." and ".." folded,
// forward slashes turned to backslashes); empty when it has none.
std::wstring FullPathW(const wchar_t* path);

}  // namespace os::win32
