// Linux names on any bytes: every byte string without NUL goes to UTF-16
// and back unchanged, and survives the trip through the command line the
// program builds from its arguments; its shown form holds no control
// character, no byte that is not UTF-8 and no character that shows nothing
// or reorders the text, in the wide and the 8-bit form alike, and reads
// back to the name's own bytes, so that no two names show alike; and a cut
// after any number of characters leaves a prefix of the name's characters.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/OwnServices.h"
#include "driver/CommandLine.h"
#include "fuzz/ShowsNothing.h"
#include "platform/OsApi.h"
#include "platform/RtlStrings.h"
#include "platform/posix/Names.h"

namespace {

// The input's pieces between NUL bytes, each one a name.
std::vector<std::string> Names(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> names(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      names.emplace_back();
    else
      names.back() += static_cast<char>(data[i]);
  }
  return names;
}

void CheckRoundTrip(const std::string& name) {
  const std::u16string wide = os::posix::BytesToWide(name.data(), name.size());
  // A NUL would cut the name short wherever it is passed as a C string.
  if (wide.find(u'\0') != std::u16string::npos) std::abort();
  if (os::posix::WideToBytes(wide.data(), wide.size()) != name) std::abort();
}

// What no shown name may hold: the controls but tab, and the line and
// paragraph separators; a byte that is not UTF-8 (its lone surrogate),
// which reaches the terminal as itself; and the characters that show
// nothing or reorder the text around them.
bool MisleadsTheReader(char32_t c) {
  return (c < 0x20 && c != U'\t') || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 ||
         (c >= 0xDC80 && c <= 0xDCFF) || fuzz::ShowsNothing(c);
}

// The bytes a reader takes a shown name for: \\, \n and \r, \xHH a
// byte, \uHHHH and \UHHHHHHHH a character in UTF-8, anything else itself;
// a backslash that begins no escape aborts.
std::string ReadBack(const std::u16string& shown) {
  const std::vector<char32_t> points = fuzz::CodePoints(shown);
  std::string bytes;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i] != U'\\') {
      os::posix::AppendUtf8(bytes, points[i]);
      continue;
    }
    if (++i == points.size()) std::abort();
    const char32_t kind = points[i];
    if (kind == U'\\') bytes += '\\';
    else if (kind == U'n') bytes += '\n';
    else if (kind == U'r') bytes += '\r';
    else if (kind == U'x') bytes += static_cast<char>(fuzz::Hex(points, i + 1, 2)), i += 2;
    else if (kind == U'u') os::posix::AppendUtf8(bytes, fuzz::Hex(points, i + 1, 4)), i += 4;
    else if (kind == U'U') os::posix::AppendUtf8(bytes, fuzz::Hex(points, i + 1, 8)), i += 8;
    else std::abort();
  }
  return bytes;
}

void CheckShown(const std::string& name) {
  const std::u16string wide = os::posix::BytesToWide(name.data(), name.size());
  const std::u16string shown = rtl::ShownName(wide);
  for (const char32_t c : fuzz::CodePoints(shown))
    if (MisleadsTheReader(c)) std::abort();
  if (ReadBack(shown) != name) std::abort();
  if (rtl::ShownName(name) != os::posix::WideToBytes(shown.data(), shown.size())) std::abort();
  if ((shown == wide) != (rtl::ShownName(name) == name)) std::abort();
}

// Cuts after the first few characters, after as many characters as a third
// and a half of the name's bytes, and after as many as all of them.
void CheckCuts(const std::string& name) {
  const std::u16string wide = os::posix::BytesToWide(name.data(), name.size());
  const std::size_t counts[] = {0, 1, 2, 3, 4, 5, name.size() / 3, name.size() / 2};
  for (const std::size_t count : counts) {
    const std::string left = rtl::LeftCharacters(name, count);
    const std::u16string leftWide = os::posix::BytesToWide(left.data(), left.size());
    if (wide.compare(0, leftWide.size(), leftWide) != 0) std::abort();
  }
  if (rtl::LeftCharacters(name, name.size()) != name) std::abort();
}

// The arguments as the program takes them from its own command line.
void CheckCommandLine(const std::vector<std::string>& names) {
  // A sole --help or --version answers and ends the process.
  if (names.size() == 1 && (names[0] == "--help" || names[0] == "--version")) return;
  std::vector<char*> argv{const_cast<char*>("sumvane")};
  for (const std::string& name : names) argv.push_back(const_cast<char*>(name.c_str()));
  argv.push_back(nullptr);
  own::StartPlatform(static_cast<int>(names.size() + 1), argv.data());
  for (std::size_t k = 0; k < names.size(); ++k)
    if (os::posix::WideToBytes(CommandArgW(k + 1).c_str()) != names[k]) std::abort();
  if (!CommandArgW(names.size() + 1).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> names = Names(data, size);
  for (const std::string& name : names) {
    CheckRoundTrip(name);
    CheckShown(name);
    CheckCuts(name);
  }
  if (names.size() <= 64) CheckCommandLine(names);
  return 0;
}
