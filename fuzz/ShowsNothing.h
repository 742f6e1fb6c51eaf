// The fuzzers' own reading of shown names: the characters a shown name
// never holds as they are, written from Unicode's list apart from the
// program's table, and the digits of an escape.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

// The value of `digits` hexadecimal digits at points[at], or aborts.
inline char32_t Hex(const std::vector<char32_t>& points, std::size_t at, std::size_t digits) {
  if (at + digits > points.size()) std::abort();
  char32_t value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    const char32_t d = points[i];
    if (d >= '0' && d <= '9') value = value * 16 + (d - '0');
    else if (d >= 'A' && d <= 'F') value = value * 16 + (d - 'A' + 10);
    else std::abort();
  }
  return value;
}


// Unicode's default-ignorable code points, bidirectional formatting
// characters among them, less the joiners and the variation selectors.
inline bool ShowsNothing(char32_t c) {
  if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF))
    return false;
  return c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 ||
         c == 0x17B5 || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
         c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
         (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) ||
         (c >= 0xE0000 && c <= 0xE0FFF);
}

// The code points of UTF-16 text; a surrogate outside a pair stands for
// itself.
inline std::vector<char32_t> CodePoints(const std::u16string& text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF)
      points.push_back(0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00));
    else
      points.push_back(c);
  }
  return points;
}

}  // namespace fuzz
