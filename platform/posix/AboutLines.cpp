// On a Linux desktop files come from a file manager's entry for the program,
// or are dropped onto its icon in a launcher or dock.
#include "../AboutLines.h"

namespace os {

const char kAboutStartLine[] =
    "Select files (not directories) in a file manager, choose Compare MD5 digests.";
const char kAboutShortcutLine[] =
    "Consider pinning it to a launcher or dock to drop files onto its icon there.";

}  // namespace os
