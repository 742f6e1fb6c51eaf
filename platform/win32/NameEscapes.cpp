// Which characters of a Windows name are shown as escapes: none of its
// own; the characters hidden on every platform are the run-time
// library's (IgnorableCharacters.h).
#include "../OwnServices.h"

// The program's own services (OwnServices.h).
namespace own {

// Windows names are UTF-16 and hold no control characters, and a backslash
// in a path is its separator, so nothing is escaped here.
int ShownNameByte(char32_t /*c*/) { return -1; }

bool ShownNameEscapes(char32_t /*c*/) { return false; }

}  // namespace own
