// The one bridge between Linux names (bytes) and the UTF-16 names the rest
// of the program sees. Valid UTF-8 maps to UTF-16; each byte that is not
// part of valid UTF-8 maps to a lone surrogate U+DC80..U+DCFF and back, so
// every name Linux allows survives the round trip.
#pragma once

#include <cstddef>
#include <string>

namespace os::posix {

// Stands for a double quote inside the command line, where a real quote
// would be dropped by the argument scanner.
inline constexpr char16_t kQuoteStandIn = 0xF022;

// Length of the valid UTF-8 sequence at bytes[0..available), with its code
// point, or 0 when the sequence there is not valid.
std::size_t Utf8SequenceLength(const unsigned char* bytes, std::size_t available,
                               char32_t& codePoint);

// The UTF-8 sequence of one code point, appended.
void AppendUtf8(std::string& out, char32_t c);

std::u16string BytesToWide(const char* bytes, std::size_t length);
// The byte that is not part of valid UTF-8 for which BytesToWide gave this
// unit, or -1 when the unit stands for no such byte.
int EscapedByte(char16_t unit);
std::string WideToBytes(const char16_t* wide, std::size_t length);

inline std::string WideToBytes(const char16_t* wide) {
  return WideToBytes(wide, std::char_traits<char16_t>::length(wide));
}

}  // namespace os::posix
