#include "Report.h"

#include <algorithm>

#include "../platform/RtlStrings.h"
#include "ReportNames.h"

namespace {

// ASCII text widened in place: a report's every line has a number and most
// a digest, each a temporary string otherwise.
void AppendAscii(std::u16string& text, const std::string& ascii) {
  text.append(ascii.begin(), ascii.end());
}

void AppendDigestLines(TReport& report, const std::string& digest,
                       const std::u16string& name) {
  AppendAscii(report.Text, digest);
  report.Text += u"\n      ";
  report.Text += name;
  if (!report.PrevDigest.empty()) {
    const bool equal = std::equal(digest.begin(), digest.end(), report.PrevDigest.begin(),
                                  report.PrevDigest.end());
    report.Text += equal ? kEqualMark : kNotEqualMark;
    report.AllEqual = report.AllEqual && equal;
  }
  report.PrevDigest.assign(digest.begin(), digest.end());
  report.Text += u'\n';
}

}  // namespace

TReport BuildReport(const std::vector<TEntry>& sortedEntries) {
  TReport report;
  // Two lines a file, of a short name: the text of thousands of files then
  // seldom grows, each growth a copy into fresh pages.
  constexpr std::size_t kLineLength = 80;
  report.Text.reserve(sortedEntries.size() * kLineLength);
  report.Text = u"MD5 sums for ";
  report.Text += rtl::WidenAscii(rtl::IntToStr(static_cast<std::int64_t>(sortedEntries.size())));
  report.Text += u" files:\n";
  const std::vector<std::u16string> names = ReportNames(sortedEntries);
  for (std::size_t i = 0; i < sortedEntries.size(); ++i) {
    const TEntry& entry = sortedEntries[i];
    const std::u16string& name = names[i];
    report.Text += u' ';
    AppendAscii(report.Text, rtl::IntToStr(static_cast<std::int64_t>(i + 1)));
    report.Text += u". ";
    if (entry.Text == kDirectoryMarker) {
      report.Text += name;
      report.Text += u" is a directory!\n";
    } else if (entry.Text == kTooLargeMarker) {
      report.Text += name;
      report.Text += u" is too large!\n";
    } else {
      AppendDigestLines(report, entry.Text, name);
    }
  }
  return report;
}
