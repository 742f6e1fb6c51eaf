// The lines of a box's text, told apart by their form alone.
#include "TextLines.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

namespace desktop {
namespace {

constexpr std::size_t kDigestLength = 32;

// How long the number before an entry is, " N. " with its spaces; 0 for a
// line that is no entry. No other line begins so: a name's line begins
// with six spaces, the header and the last line with a word.
std::size_t NumberLength(const char* line, std::size_t length) {
  std::size_t at = 1;
  if (length < at || line[0] != ' ') return 0;
  while (at < length && g_ascii_isdigit(line[at])) ++at;
  if (at == 1 || at + 2 > length || line[at] != '.' || line[at + 1] != ' ') return 0;
  return at + 2;
}

// An entry whose text is 32 upper-case hexadecimal digits and nothing more.
bool IsDigest(const char* line, std::size_t length, std::size_t number) {
  if (number == 0 || length != number + kDigestLength) return false;
  return std::all_of(line + number, line + length, [](char c) {
    return g_ascii_isxdigit(c) && !g_ascii_islower(c);
  });
}

TLine ReadLine(const char* start, std::size_t length) {
  const std::size_t number = NumberLength(start, length);
  const bool digest = IsDigest(start, length, number);
  return {start, length, digest ? length : number, digest};
}

}  // namespace

std::vector<TLine> SplitLines(const char* text) {
  std::vector<TLine> lines;
  for (const char* start = text;;) {
    const char* end = std::strchr(start, '\n');
    const std::size_t length =
        end == nullptr ? std::strlen(start) : static_cast<std::size_t>(end - start);
    lines.push_back(ReadLine(start, length));
    if (end == nullptr) return lines;
    start = end + 1;
  }
}

bool IsReport(const std::vector<TLine>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const TLine& line) { return line.Mono > 0; });
}

}  // namespace desktop
