// The report on random entries: whatever the digests, markers and names,
// the entries are ordered too-large, then directories, then digests in
// ascending order with ties in command-line order; they are numbered from
// 1; a digest is marked only against the one listed before it, "<>" exactly
// where a new digest group starts; all agree exactly when no two digests
// differ; and the names show their control characters, their backslashes,
// their bytes that are not UTF-8 and the characters that show nothing or
// reorder the text escaped, so that none ends a line of its own or passes
// for another. The expected report is built here from groups,
// not by sorting.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "driver/Entries.h"
#include "driver/Report.h"
#include "fuzz/ShowsNothing.h"

namespace {

const char* const kDigests[] = {
    "00000000000000000000000000000000",
    "9F9F90DBE3E5EE1218C86B8839DB1995",
    "9F9F90DBE3E5EE1218C86B8839DB1996",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
};

std::string EntryText(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 6)) {
    case 0: return kDirectoryMarker;
    case 1: return kTooLargeMarker;
    case 2: {
      static constexpr char kHex[] = "0123456789ABCDEF";
      std::string digest;
      for (int i = 0; i < 32; ++i) digest += kHex[input.ConsumeIntegralInRange(0, 15)];
      return digest;
    }
    default: return kDigests[input.ConsumeIntegralInRange(0, 3)];
  }
}

std::u16string EntryPath(FuzzedDataProvider& input) {
  std::u16string path;
  const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 12);
  for (std::size_t i = 0; i < length; ++i) {
    const auto unit = input.ConsumeIntegral<std::uint16_t>();
    // Separators and controls often, so that names are cut from longer
    // paths and escapes meet the text around them.
    // A high surrogate comes before the low one of a hidden tag character.
    static constexpr char16_t kControls[] =
        u"\n\r\t\x1B\x7F\x85\u2028\\\xDC9B\u202E\u200B\u200D\xDB40\xDC01";
    path += unit % 5 == 0   ? u'/'
            : unit % 5 == 1 ? kControls[unit / 5 % 14]
                            : static_cast<char16_t>(unit);
  }
  return path;
}

std::u16string Widen(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

std::u16string Number(std::size_t n) { return Widen(std::to_string(n)); }

bool IsControl(char32_t c) {
  return (c >= 0x01 && c < 0x20 && c != u'\t') || (c >= 0x7F && c < 0xA0) || c == 0x2028 ||
         c == 0x2029;
}

// The lone surrogates that stand for the bytes of a name that are not UTF-8.
bool IsByte(char32_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

// The name as Linux shows it: \n, \r and \\, \xHH for other ASCII and for
// a byte that is not UTF-8, \uHHHH or \UHHHHHHHH for a character above.
std::u16string Shown(const std::u16string& name) {
  std::u16string shown;
  for (const char32_t c : fuzz::CodePoints(name)) {
    char escape[12] = "";
    const auto code = static_cast<unsigned>(c);
    if (c == U'\n') std::snprintf(escape, sizeof escape, "\\n");
    else if (c == U'\r') std::snprintf(escape, sizeof escape, "\\r");
    else if (c == U'\\') std::snprintf(escape, sizeof escape, "\\\\");
    else if (IsByte(c)) std::snprintf(escape, sizeof escape, "\\x%02X", code - 0xDC00);
    else if (IsControl(c) && c < 0x80) std::snprintf(escape, sizeof escape, "\\x%02X", code);
    else if ((IsControl(c) || fuzz::ShowsNothing(c)) && c <= 0xFFFF)
      std::snprintf(escape, sizeof escape, "\\u%04X", code);
    else if (fuzz::ShowsNothing(c)) std::snprintf(escape, sizeof escape, "\\U%08X", code);
    if (escape[0] != '\0') {
      shown += Widen(escape);
    } else if (c <= 0xFFFF) {
      shown += static_cast<char16_t>(c);
    } else {
      shown += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      shown += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return shown;
}

std::u16string Name(const std::u16string& path) {
  const std::size_t slash = path.rfind(u'/');
  return Shown(slash == std::u16string::npos ? path : path.substr(slash + 1));
}

struct TExpected {
  std::vector<TEntry> Order;
  TReport Report;
};

TExpected Expect(const std::vector<TEntry>& entries) {
  TExpected expected;
  std::vector<TEntry> tooLarge, directories;
  std::map<std::string, std::vector<TEntry>> groups;  // by digest, ascending
  for (const TEntry& entry : entries) {
    if (entry.Text == kTooLargeMarker) tooLarge.push_back(entry);
    else if (entry.Text == kDirectoryMarker) directories.push_back(entry);
    else groups[entry.Text].push_back(entry);
  }
  TReport& report = expected.Report;
  report.Text = u"MD5 sums for " + Number(entries.size()) + u" files:\n";
  for (const TEntry& e : tooLarge) {
    expected.Order.push_back(e);
    report.Text += u" " + Number(expected.Order.size()) + u". " + Name(e.Path) + u" is too large!\n";
  }
  for (const TEntry& e : directories) {
    expected.Order.push_back(e);
    report.Text += u" " + Number(expected.Order.size()) + u". " + Name(e.Path) + u" is a directory!\n";
  }
  bool firstGroup = true;
  for (const auto& [digest, members] : groups) {
    for (std::size_t i = 0; i < members.size(); ++i) {
      expected.Order.push_back(members[i]);
      const std::u16string mark = i > 0 ? kEqualMark : firstGroup ? u"" : kNotEqualMark;
      report.Text += u" " + Number(expected.Order.size()) + u". " + Widen(digest) +
                     u"\n      " + Name(members[i].Path) + mark + u"\n";
    }
    firstGroup = false;
    report.PrevDigest = Widen(digest);
  }
  report.AllEqual = groups.size() <= 1;
  return expected;
}

bool SameOrder(const std::vector<TEntry>& a, const std::vector<TEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].Path != b[i].Path || a[i].Text != b[i].Text) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<TEntry> entries(input.ConsumeIntegralInRange<std::size_t>(0, 40));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].Text = EntryText(input);
    // The index keeps paths apart, so the order shows which entry went where.
    entries[i].Path = Number(i) + u"#" + EntryPath(input);
  }
  const TExpected expected = Expect(entries);

  SortEntries(entries);
  if (!SameOrder(entries, expected.Order)) std::abort();
  const TReport report = BuildReport(entries);
  if (report.Text != expected.Report.Text || report.AllEqual != expected.Report.AllEqual ||
      report.PrevDigest != expected.Report.PrevDigest)
    std::abort();
  return 0;
}
