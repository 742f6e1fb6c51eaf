// DLLs the program loads when it first needs them, so that it imports none
// beyond the system's core ones.
#pragma once

#include "Win32.h"

namespace os::win32 {

// The system's own DLL of that name, by its full path in the system
// folder, never one of the same name beside the program; null when none.
::HMODULE LoadSystemLibrary(const wchar_t* name);

}  // namespace os::win32
