// The desktop behind the boxes and the clipboard: the GTK module, loaded
// only when first needed and only where a display may be reachable.
#pragma once

#include "gtk/DesktopModule.h"

namespace os::posix {

// The module with its display open, or null when there is no display or no
// module; the first call decides for the whole run.
const TDesktopModule* Desktop();

// The module if an earlier call opened it; never loads it.
const TDesktopModule* DesktopIfOpen();

}  // namespace os::posix
