// Which characters of a Linux name are shown as escapes: the rule of the
// names only Linux holds (controls, separators, backslashes, bytes that
// are not UTF-8); the characters hidden on every platform are the
// run-time library's (IgnorableCharacters.h).
#include "../OwnServices.h"
#include "Names.h"

// The program's own services (OwnServices.h).
namespace own {
using namespace os;

// A byte that is not UTF-8 would reach the terminal as itself, the 8-bit
// controls among them, so it is spelled as the byte its surrogate stands for.
int ShownNameByte(char32_t c) {
  return c <= 0xFFFF ? posix::EscapedByte(static_cast<char16_t>(c)) : -1;
}

// The C0 controls but tab (which only moves along its line), DEL, the C1
// controls, and the line and paragraph separators: each of them can end a
// line, move the cursor or start a terminal's escape sequence, so a name
// holding one could forge lines of a box or commands to the terminal. And
// the backslash, which begins every escape: spelled as one too, a shown
// name reads back to the one name it was made from.
bool ShownNameEscapes(char32_t c) {
  return (c >= 0x01 && c <= 0x1F && c != U'\t') || (c >= 0x7F && c <= 0x9F) || c == 0x2028 ||
         c == 0x2029 || c == U'\\';
}

}  // namespace own
