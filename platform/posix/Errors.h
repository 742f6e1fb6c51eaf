// Error codes of the POSIX layer: errno values, plus the program's own
// codes (../OwnErrors.h) for the failures Linux has no errno for.
#pragma once

#include "../OsApi.h"

namespace os::posix {

// Records errno as the thread's last error.
void SetLastErrno();

// The file layer's IsOutOfHandles: EMFILE and ENFILE.
bool IsOutOfHandles(DWORD errorCode);

}  // namespace os::posix
