// Error codes of the POSIX layer: errno values, plus codes of its own for
// the failures Linux has no errno for. Own codes carry the bit Win32 keeps
// for application codes, so they can never meet an errno value.
#pragma once

#include "../OsApi.h"

namespace os::posix {

inline constexpr DWORD kErrorSharingViolation = 0x20000001;
inline constexpr DWORD kErrorIsPipe = 0x20000002;
inline constexpr DWORD kErrorIsDevice = 0x20000003;
inline constexpr DWORD kErrorIsSocket = 0x20000004;
inline constexpr DWORD kErrorNoClipboard = 0x20000005;

// Records errno as the thread's last error.
void SetLastErrno();

}  // namespace os::posix
