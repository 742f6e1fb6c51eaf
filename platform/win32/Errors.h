// Error codes of the Win32 layer beyond the system's own calls.
#pragma once

#include "../OsApi.h"

namespace os::win32 {

// The file layer's IsOutOfHandles: ERROR_TOO_MANY_OPEN_FILES.
bool IsOutOfHandles(DWORD errorCode);

}  // namespace os::win32
