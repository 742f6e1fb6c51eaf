#include "OwnServices.h"
#include "RtlStrings.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "IgnorableCharacters.h"
#include "OsApi.h"

namespace rtl {

std::u16string ToWide(const std::string& text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  // As the length is passed explicitly, the count includes no terminating NUL and the string is
  // sized exactly.
  const int needed =
      os::MultiByteToWideChar(os::CP_ACP, 0, text.data(), length, nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(needed > 0 ? needed : 0), u'\0');
  if (needed > 0)
    os::MultiByteToWideChar(os::CP_ACP, 0, text.data(), length, wide.data(),
                            needed);
  return wide;
}

std::string ToAnsi(const std::u16string& text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int needed = os::WideCharToMultiByte(os::CP_ACP, 0, text.data(), length,
                                             nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0)
    os::WideCharToMultiByte(os::CP_ACP, 0, text.data(), length, ansi.data(),
                            needed, nullptr, nullptr);
  return ansi;
}

std::u16string WidenAscii(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::string IntToHex(std::uint64_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // The body runs before the test so that zero still gives one digit. With 0x2A and four digits, A
  // and then 2 go in at the front, and padding makes 002A.
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  // The comparison is signed, so a zero or negative digits adds no padding.
  if (static_cast<int>(text.size()) < digits)
    text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
  return text;
}

std::u16string LowerCase(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  return text;
}

namespace {

// The character at `at`, and `at` moved past it: a surrogate pair is one
// character, and a surrogate that is not part of one stands for itself.
char32_t NextCharacter(const std::u16string& text, std::size_t& at) {
  const char32_t unit = text[at++];
  const bool high = unit >= 0xD800 && unit <= 0xDBFF;
  // The end of the text is tested before the next unit is read, so a high surrogate in last place
  // is returned alone.
  if (!high || at == text.size() || text[at] < 0xDC00 || text[at] > 0xDFFF) return unit;
  // For D83D DE00 this gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
  return 0x10000 + ((unit - 0xD800) << 10) + (text[at++] - 0xDC00);
}

// \xHH spells a byte, ASCII or not UTF-8, and \u and \U a character
// beyond ASCII, so that no character shows as a byte.
std::u16string EscapeCharacter(char32_t c) {
  if (c == u'\n') return u"\\n";
  if (c == u'\r') return u"\\r";
  if (c == u'\\') return u"\\\\";
  if (c < 0x80) return u"\\x" + WidenAscii(IntToHex(c, 2));
  if (c <= 0xFFFF) return u"\\u" + WidenAscii(IntToHex(c, 4));
  return u"\\U" + WidenAscii(IntToHex(c, 8));
}

}  // namespace

// A name of ASCII alone that holds nothing the platform escapes shows as
// it is: most names are such, and need no reading character by character.
std::u16string ShownName(const std::u16string& name) {
  const bool plain = std::all_of(name.begin(), name.end(), [](char16_t c) {
    return c < 0x80 && own::ShownNameByte(c) < 0 && !own::ShownNameEscapes(c);
  });
  return plain ? name : ShownName(name, 0, 0);
}

std::u16string ShownName(const std::u16string& name, std::size_t escapedFrom,
                         std::size_t escapedTo) {
  // Whether a character shows depends on its neighbours, so the name's
  // characters are read first, each with where it begins.
  std::u32string characters;
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < name.size();) {
    starts.push_back(at);
    characters.push_back(NextCharacter(name, at));
  }
  starts.push_back(name.size());
  std::u16string shown;
  shown.reserve(name.size());
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const char32_t c = characters[i];
    const int byte = own::ShownNameByte(c);
    const bool spelled = c >= 0x80 && starts[i] >= escapedFrom && starts[i] < escapedTo;
    if (byte >= 0)
      shown += u"\\x" + WidenAscii(IntToHex(static_cast<std::uint64_t>(byte), 2));
    else if (spelled || IsHiddenInNames(characters, i) || own::ShownNameEscapes(c))
      shown += EscapeCharacter(c);
    else
      shown.append(name, starts[i], starts[i + 1] - starts[i]);
  }
  return shown;
}

std::string ShownName(const std::string& name) {
  const std::u16string wide = ToWide(name);
  const std::u16string shown = ShownName(wide);
  // Returning the original spares unescaped text the trip back through the code page, which could
  // alter it. It also keeps a name that could not be widened, as both wide strings are then empty.
  return shown == wide ? name : ToAnsi(shown);
}

namespace {

// Where the character that begins at `at` ends. A NUL inside the text
// counts as one character, as the step stops there.
std::size_t NextCharacter(const std::string& text, std::size_t at) {
  const char* start = text.c_str() + at;
  const std::size_t next =
      *start == '\0' ? at + 1 : static_cast<std::size_t>(os::CharNextA(start) - text.c_str());
  // The step is held to the text's end, so callers can use the result as an offset without a
  // check.
  return next < text.size() ? next : text.size();
}

// Where the character after the first `count` ones begins, or the text's
// end when it holds fewer.
std::size_t CharacterEnd(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < count && end < text.size(); ++i) end = NextCharacter(text, end);
  return end;
}

}  // namespace

std::string LeftCharacters(const std::string& text, std::size_t count) {
  return text.substr(0, CharacterEnd(text, count));
}

std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at)) ++count;
  return count;
}

std::string MiddleCut(const std::string& text, std::size_t count) {
  const std::size_t length = CharacterCount(text);
  if (length <= count) return text;
  // The ellipsis is measured after conversion, as the code page decides how many characters it
  // takes.
  const std::string ellipsis = ToAnsi(u"\u2026");
  const std::size_t mark = CharacterCount(ellipsis);
  if (count <= mark) return LeftCharacters(ellipsis, count);
  // With 20 characters, a count of 11 and a one-character ellipsis, head is 10 / 4 = 2 and tail is
  // 8, so the end part starts after character 12.
  const std::size_t head = (count - mark) / 4;
  const std::size_t tail = count - mark - head;
  return LeftCharacters(text, head) + ellipsis + text.substr(CharacterEnd(text, length - tail));
}

std::string Format(const std::string& pattern,
                   std::initializer_list<std::string> args) {
  std::string result;
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const bool place = pattern[i] == '%' && i + 1 < pattern.size() &&
                       (pattern[i + 1] == 's' || pattern[i + 1] == 'p');
    if (place) {
      // A place with no argument left is dropped from the result, and surplus arguments are
      // ignored. Inserted text is not scanned again, so a %s inside an argument stays as it is.
      if (next != args.end()) result += *next++;
      ++i;
    } else {
      result += pattern[i];
    }
  }
  return result;
}

}  // namespace rtl
