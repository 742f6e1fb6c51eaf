// The build without the desktop: there is never a module, so every box and
// the clipboard take the terminal form.
#include "Desktop.h"

namespace os::posix {

const TDesktopModule* Desktop() { return nullptr; }

const TDesktopModule* DesktopIfOpen() { return nullptr; }

}  // namespace os::posix
