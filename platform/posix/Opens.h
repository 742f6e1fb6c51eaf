// Opens of regular files only, and the read-only sharing rule, told by a
// read lease.
#pragma once

#include <string>

#include "../FileLayer.h"

namespace os::posix {

// Whether the name's lookup record tells the kind of the name itself: it
// found a regular file, and by that very name, not by a pattern that
// another name matched.
bool FoundRegularByName(const std::string& path, DWORD foundAttributes);

// The file layer's open (TFileLayer::Open).
HANDLE OpenFoundFile(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                     DWORD foundAttributes, own::FILE_OPENED* opened);

}  // namespace os::posix
