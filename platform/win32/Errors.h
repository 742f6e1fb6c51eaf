// Error codes of the Windows layer beyond the system's: they carry the bit
// Win32 keeps for application codes, so they never meet a system code, and
// FormatMessageA knows their texts.
#pragma once

#include "../OsApi.h"

namespace os::win32 {

inline constexpr DWORD kErrorIsPipe = 0x20000002;
inline constexpr DWORD kErrorIsDevice = 0x20000003;
inline constexpr DWORD kErrorNotDiskFile = 0x20000006;

}  // namespace os::win32
