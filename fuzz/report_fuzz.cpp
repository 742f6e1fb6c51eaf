// The report on random entries: whatever the digests, markers and names,
// the entries are ordered too-large, then directories, then digests in
// ascending order with ties in command-line order; they are numbered from
// 1; a digest is marked only against the one listed before it, "<>" exactly
// where a new digest group starts; all agree exactly when no two digests
// differ. The expected report is built here from groups, not by sorting,
// around the names the report gives; each of those must show no control
// character, no byte that is not UTF-8 and no character that shows
// nothing or reorders the text as it is, read back to the entry's file
// name after none or some of its folders, and differ from every other
// entry's, as every path here is another file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "driver/Entries.h"
#include "driver/Report.h"
#include "driver/ReportNames.h"
#include "fuzz/ShowsNothing.h"
#include "platform/Utf16.h"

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


// The name a reader takes a shown one for: \\, \n and \r, \xHH an ASCII
// character or a byte that is not UTF-8, \uHHHH and \UHHHHHHHH a
// character, anything else itself; a backslash that begins no escape
// aborts.
std::u16string ReadBack(const std::u16string& shown) {
  const std::vector<char32_t> points = fuzz::CodePoints(shown);
  std::u16string name;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (IsControl(points[i]) || IsByte(points[i]) || fuzz::ShowsNothing(points[i])) std::abort();
    if (points[i] != U'\\') {
      own::AppendUtf16(name, points[i]);
      continue;
    }
    if (++i == points.size()) std::abort();
    const char32_t kind = points[i];
    if (kind == U'\\') name += u'\\';
    else if (kind == U'n') name += u'\n';
    else if (kind == U'r') name += u'\r';
    else if (kind == U'x') {
      const char32_t byte = fuzz::Hex(points, i + 1, 2);
      name += static_cast<char16_t>(byte < 0x80 ? byte : 0xDC00 + byte);
      i += 2;
    } else if (kind == U'u') own::AppendUtf16(name, fuzz::Hex(points, i + 1, 4)), i += 4;
    else if (kind == U'U') own::AppendUtf16(name, fuzz::Hex(points, i + 1, 8)), i += 8;
    else std::abort();
  }
  return name;
}

// The shown name of each entry reads back to its file name, alone or after
// folders of its path, and no two entries show the same.
void CheckNames(const std::vector<TEntry>& order, const std::vector<std::u16string>& names) {
  if (names.size() != order.size()) std::abort();
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::u16string& path = order[i].Path;
    const std::u16string name = path.substr(path.rfind(u'/') + 1);
    const std::u16string read = ReadBack(names[i]);
    if (read.size() < name.size() || read.compare(read.size() - name.size(), name.size(), name) != 0)
      std::abort();
    if (read.size() > name.size() && read[read.size() - name.size() - 1] != u'/') std::abort();
    for (std::size_t j = 0; j < i; ++j)
      if (names[j] == names[i]) std::abort();
  }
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
  std::vector<TEntry>& order = expected.Order;
  order = tooLarge;
  order.insert(order.end(), directories.begin(), directories.end());
  for (const auto& [digest, members] : groups) order.insert(order.end(), members.begin(), members.end());
  const std::vector<std::u16string> names = ReportNames(order);
  CheckNames(order, names);

  TReport& report = expected.Report;
  report.Text = u"MD5 sums for " + Number(entries.size()) + u" files:\n";
  std::size_t at = 0;
  for (; at < tooLarge.size(); ++at)
    report.Text += u" " + Number(at + 1) + u". " + names[at] + u" is too large!\n";
  for (; at < tooLarge.size() + directories.size(); ++at)
    report.Text += u" " + Number(at + 1) + u". " + names[at] + u" is a directory!\n";
  bool firstGroup = true;
  for (const auto& [digest, members] : groups) {
    for (std::size_t i = 0; i < members.size(); ++i, ++at) {
      const std::u16string mark = i > 0 ? kEqualMark : firstGroup ? u"" : kNotEqualMark;
      report.Text += u" " + Number(at + 1) + u". " + Widen(digest) + u"\n      " + names[at] +
                     mark + u"\n";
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
