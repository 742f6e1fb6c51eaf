// A code point appended to UTF-16 text, for every part that builds wide
// text from code points: a surrogate pair beyond U+FFFF.
#pragma once

#include <string>

namespace own {

inline void AppendUtf16(std::u16string& text, char32_t c) {
  if (c < 0x10000) {
    text += static_cast<char16_t>(c);
    return;
  }
  text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
  text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
}

}  // namespace own
