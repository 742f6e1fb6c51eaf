// Text services of the run-time library: 8-bit and UTF-16 strings, number
// text, case and patterns. Conversions go through the platform's code page.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace rtl {

// UTF-16 text, as the wide system functions take and give it.
std::u16string ToWide(const std::string& text);
// 8-bit text in the platform's code page.
std::string ToAnsi(const std::u16string& text);

// ASCII text widened character for character (digests, numbers, markers).
std::u16string WidenAscii(const std::string& text);

// Signed decimal, no leading zeros or separators.
std::string IntToStr(std::int64_t value);
// Upper-case hexadecimal, zero-padded to at least `digits`, never cut.
std::string IntToHex(std::uint64_t value, int digits);

// Only A to Z change.
std::u16string LowerCase(std::u16string text);

// A name as it is shown to the user: each character the platform escapes,
// and on every platform the characters that show nothing or reorder the
// text (IsHiddenInNames), is spelled out: line feed, carriage return and
// backslash as \n, \r and \\, other ASCII as \xHH, the others as \uHHHH
// or, beyond U+FFFF, \U00HHHHHH; a byte of the name that the platform
// spells as a byte is \xHH. Every other character stays as it is. The 8-bit
// form takes and gives text in the platform's code page, and gives it back
// untouched when nothing in it is escaped.
std::u16string ShownName(const std::u16string& name);
std::string ShownName(const std::string& name);
// The same, with every character beyond ASCII that begins in the UTF-16
// units [escapedFrom, escapedTo) spelled out too: where the name differs
// from another that would look the same.
std::u16string ShownName(const std::u16string& name, std::size_t escapedFrom,
                         std::size_t escapedTo);

// The text's first `count` characters of the platform's code page, or the
// whole text when it is shorter; never a part of a character.
std::string LeftCharacters(const std::string& text, std::size_t count);
// How many characters of the platform's code page the text holds.
std::size_t CharacterCount(const std::string& text);
// The text in at most `count` characters: whole when it fits, else its
// first characters, an ellipsis and its last ones, which get three
// quarters of the room, as the end of a path tells most. Never a part of
// a character.
std::string MiddleCut(const std::string& text, std::size_t count);

// Fills each "%s" place of the pattern with the next argument, in order. A
// "%p" place takes an argument too: the caller gives the address as text.
std::string Format(const std::string& pattern,
                   std::initializer_list<std::string> args);

}  // namespace rtl
