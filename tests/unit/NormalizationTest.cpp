// The platform's canonical decomposition, which tells the report which
// names look alike, against Unicode's own conformance cases: the system's
// (Windows) or the program's tables (Linux).
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/OsApi.h"
#include "platform/RtlStrings.h"
#include "platform/Utf16.h"

namespace {

std::u16string Utf16(const std::u32string& text) {
  std::u16string out;
  for (const char32_t c : text) own::AppendUtf16(out, c);
  return out;
}

const std::u16string kFailed = u"(refused)";

std::u16string Decomposed(const std::u16string& text) {
  const int length = static_cast<int>(text.size());
  const int needed = os::NormalizeString(os::NormalizationD, text.data(), length, nullptr, 0);
  if (needed <= 0) return kFailed;
  std::u16string out(static_cast<std::size_t>(needed), u'\0');
  const int made = os::NormalizeString(os::NormalizationD, text.data(), length, out.data(), needed);
  if (made <= 0) return kFailed;
  out.resize(static_cast<std::size_t>(made));
  return out;
}

// The five columns of one case, each a sequence of hexadecimal code points.
std::vector<std::u16string> Columns(const std::string& line) {
  std::vector<std::u16string> columns;
  std::istringstream fields(line);
  std::string field;
  while (columns.size() < 5 && std::getline(fields, field, ';')) {
    std::u32string text;
    std::istringstream points(field);
    std::string point;
    while (points >> point) text += static_cast<char32_t>(std::stoul(point, nullptr, 16));
    columns.push_back(Utf16(text));
  }
  return columns;
}

std::string Hex(const std::u16string& text) {
  std::string out;
  for (const char16_t unit : text) out += rtl::IntToHex(unit, 4) + ' ';
  return out;
}

// NFD(c1) = NFD(c2) = NFD(c3) = c3 and NFD(c4) = NFD(c5) = c5 for every
// case, and every character that part 1 does not list stays as it is.
TEST(Normalization, DecomposesAsUnicodesConformanceCasesSay) {
  std::ifstream file(SUMVANE_NORMALIZATION_CASES);
  ASSERT_TRUE(file) << "no " << SUMVANE_NORMALIZATION_CASES;
  std::set<char32_t> listed;
  std::string line, part;
  int cases = 0, failures = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '@') {
      part = line.substr(0, line.find(' '));
      continue;
    }
    const std::vector<std::u16string> c = Columns(line);
    ASSERT_EQ(c.size(), 5u) << line;
    ++cases;
    if (part == "@Part1") listed.insert(static_cast<char32_t>(std::stoul(line, nullptr, 16)));
    const std::u16string expected[] = {c[2], c[2], c[2], c[4], c[4]};
    for (int i = 0; i < 5; ++i) {
      const std::u16string got = Decomposed(c[i]);
      if (got != expected[i] && ++failures <= 10)
        ADD_FAILURE() << line << "\n column " << i + 1 << " gives " << Hex(got);
    }
  }
  EXPECT_GT(cases, 10000);
  for (char32_t c = 0x1; c <= 0x10FFFF; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || listed.count(c) != 0) continue;
    const std::u16string text = Utf16(std::u32string(1, c));
    const std::u16string got = Decomposed(text);
    // Windows refuses the noncharacters as text that is no Unicode; the
    // report then takes such a name as its own.
    const bool refusable = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
    if (got != text && !(refusable && got == kFailed) && ++failures <= 10)
      ADD_FAILURE() << "U+" << rtl::IntToHex(c, 4) << " changes";
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
