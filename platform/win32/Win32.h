// The one way platform/win32 reaches the real system headers. OsApi.h comes
// first: <windows.h> defines many of its names (MAX_PATH, TRUE, ...) as
// macros, which would break its declarations if they came later. After this
// header, use the system's own names and constants (::CreateFileW,
// ::MAX_PATH) for the real calls.
#pragma once

#include "../OsApi.h"

namespace os::win32 {
// Named before <windows.h> turns the name into a macro.
inline constexpr os::HANDLE kInvalidHandle = os::INVALID_HANDLE_VALUE;
}  // namespace os::win32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace os::win32 {

// Our handles are the system's, kept as signed integers.
inline ::HANDLE ToSystem(os::HANDLE handle) { return reinterpret_cast<::HANDLE>(handle); }
inline os::HANDLE FromSystem(::HANDLE handle) { return reinterpret_cast<os::HANDLE>(handle); }

// Wide text is UTF-16 on both sides: wchar_t and char16_t are both 16 bits
// here, so names pass through unchanged.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
inline const wchar_t* ToSystem(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
inline wchar_t* ToSystem(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }

}  // namespace os::win32
