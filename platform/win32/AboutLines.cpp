// On Windows files are dropped onto the program's icon or sent to it from
// Explorer's Send To menu; the variable is shown as it stands.
#include "../AboutLines.h"

namespace os {

const char kAboutStartLine[] = "Simply drag files (but not directories) onto its EXE icon.";
const char kAboutShortcutLine[] =
    "Consider putting a shortcut into %HOMEPATH%\\SendTo if you use it frequently.";

}  // namespace os
