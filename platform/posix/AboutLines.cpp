// On a Linux desktop files come from a file manager's entry for the program,
// or are dropped onto its icon in a launcher or dock. Most file managers
// show the entry in the menu of the selection; Caja and Thunar put it
// elsewhere, so the line says where.
#include "../AboutLines.h"

namespace os {

const char kAboutStartLine[] =
    "Select files (not directories) in a file manager and choose Compare MD5 digests,\n"
    "in Caja from its Caja-Actions submenu, in Thunar as Send To > Sumvane.";
const char kAboutShortcutLine[] =
    "Consider pinning it to a launcher or dock to drop files onto its icon there.";

}  // namespace os
