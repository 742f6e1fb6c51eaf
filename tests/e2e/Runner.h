// What both end-to-end runners do with the case table: fill in the texts'
// placeholders for their platform, and name the cases in test output.
#pragma once

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/Cases.h"

namespace e2e {

// Names a case by its title in test output.
inline void PrintTo(const TCase& c, std::ostream* out) { *out << c.Title; }

// A case's test name: its title in letters, digits and underscores, so
// that adding a case renames no other. Titles are unique within a table
// (GoogleTest refuses a name twice).
inline std::string CaseName(const testing::TestParamInfo<TCase>& info) {
  std::string name;
  for (const char c : info.param.Title)
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// What the placeholders of Cases.h stand for on one platform; {dir} comes
// with each case, and {offset} is left as it is.
struct TPlaceholders {
  std::string Sep;
  std::string Module;
  std::string Clipboard;
  std::vector<std::pair<std::string, std::string>> Reasons;  // key, text
};

inline std::string Expand(std::string text, const std::string& dir,
                          const TPlaceholders& platform) {
  text = ReplaceAll(text, "{sep}", platform.Sep);
  text = ReplaceAll(text, "{dir}", dir);
  text = ReplaceAll(text, "{module}", platform.Module);
  text = ReplaceAll(text, "{clipboard}", platform.Clipboard);
  for (const auto& [key, reason] : platform.Reasons)
    text = ReplaceAll(text, "{reason:" + key + "}", reason);
  return text;
}

inline constexpr char kElided[] = "{elided}";
inline constexpr char kEllipsis[] = "\xE2\x80\xA6";

// Whether a byte of UTF-8 text begins a character.
inline bool BeginsCharacter(const std::string& text, std::size_t at) {
  return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// Whether the shown text is the expected one with {elided} in it (see
// Cases.h): the text before that place, an ellipsis standing for a part of
// it after the first double quote's next character, then all that follows
// the place; each part of the text between characters.
inline bool ShowsElided(const std::string& shown, const std::string& expected) {
  const std::size_t place = expected.find(kElided);
  const std::string before = expected.substr(0, place);
  const std::string after = expected.substr(place + std::string(kElided).size());
  const std::size_t mark = shown.find(kEllipsis);
  if (mark == std::string::npos || !shown.ends_with(after)) return false;
  const std::string head = shown.substr(0, mark);
  const std::size_t tailStart = mark + std::string(kEllipsis).size();
  if (tailStart > shown.size() - after.size()) return false;
  const std::string tail = shown.substr(tailStart, shown.size() - after.size() - tailStart);
  const std::size_t quote = before.find('"');
  return quote != std::string::npos && head.size() > quote + 1 &&
         head.size() + tail.size() < before.size() && before.starts_with(head) &&
         before.ends_with(tail) && BeginsCharacter(before, head.size()) &&
         BeginsCharacter(before, before.size() - tail.size());
}

}  // namespace e2e
