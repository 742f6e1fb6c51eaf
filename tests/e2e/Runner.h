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

// A case's test name: its number, then its title in letters, digits and
// underscores.
inline std::string CaseName(const testing::TestParamInfo<TCase>& info) {
  std::string name;
  for (const char c : info.param.Title)
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return std::to_string(info.index) + "_" + name;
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

}  // namespace e2e
