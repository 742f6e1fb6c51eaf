#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/Report.h"
#include "platform/RtlStrings.h"
#include "support/Platform.h"

namespace {

// A path of folders and a name, joined with the platform's separator.
std::u16string Joined(const std::u16string& folder, const std::u16string& name) {
  return folder + static_cast<char16_t>(kSeparator) + name;
}

// X must sort before Y, as the expected orders rely on it: '9' comes before 'F'. WX and WY repeat
// the same digits for the UTF-16 report and must change with them.
const std::string X = "9F9F90DBE3E5EE1218C86B8839DB1995";
const std::string Y = "F0CF2A92516045024A0C99147B28F05B";
const std::u16string WX = u"9F9F90DBE3E5EE1218C86B8839DB1995";
const std::u16string WY = u"F0CF2A92516045024A0C99147B28F05B";

std::vector<TEntry> Sorted(std::vector<TEntry> entries) {
  SortEntries(entries);
  return entries;
}

TEST(SortEntries, PutsTooLargeThenDirectoriesThenDigestsKeepingTies) {
  const auto sorted = Sorted({{u"1", Y}, {u"2", "*"}, {u"3", X}, {u"4", "!"},
                              {u"5", X}, {u"6", "*"}, {u"7", "!"}});
  // The paths are single digits, so joined they spell the order: 4 and 7 are "!", 2 and 6 "*", 3
  // and 5 X, and 1 is Y.
  std::u16string order;
  for (const TEntry& entry : sorted) order += entry.Path;
  EXPECT_EQ(order, u"4726351");
}

// More entries than a sort keeps in order by chance (an unstable sort
// still is stable below 16 items), each text among many equal ones, and
// texts that begin alike and part only at their ninth or last character.
TEST(SortEntries, KeepsTheOrderOfEqualTextsAmongMany) {
  const std::string early = "9F9F90DB03E5EE1218C86B8839DB1995";
  const std::string late = "9F9F90DBE3E5EE1218C86B8839DB1996";
  const std::string texts[] = {Y, "*", X, "!", late, early};
  std::vector<TEntry> entries;
  for (int i = 0; i < 96; ++i)
    entries.push_back({rtl::WidenAscii(rtl::IntToStr(i)), texts[(i * 7 + i / 5) % 6]});
  std::vector<std::u16string> expected;
  for (const std::string& text : {std::string("!"), std::string("*"), early, X, late, Y})
    for (const TEntry& entry : entries)
      if (entry.Text == text) expected.push_back(entry.Path);
  std::vector<std::u16string> order;
  for (const TEntry& entry : Sorted(entries)) order.push_back(entry.Path);
  EXPECT_EQ(order, expected);
}

// The name line of each digested entry of a report, without its mark.
std::vector<std::u16string> NameLines(const std::vector<TEntry>& entries) {
  const std::u16string text = BuildReport(entries).Text;
  std::vector<std::u16string> lines;
  for (std::size_t at = text.find(u"\n      "); at != std::u16string::npos;
       at = text.find(u"\n      ", at + 1)) {
    const std::size_t start = at + 7;
    std::u16string line = text.substr(start, text.find(u'\n', start) - start);
    for (const std::u16string mark : {kEqualMark, kNotEqualMark})
      if (const std::size_t at = line.find(mark); at != std::u16string::npos) line.resize(at);
    lines.push_back(line);
  }
  return lines;
}

std::u16string Sep() { return std::u16string(1, static_cast<char16_t>(kSeparator)); }

// Pairs of names that one report can hold and that would look the same: a
// character that draws nothing between letters that take none, the same
// text composed and decomposed, a space of another width; and the same
// name from two folders. Each must show as given, so that every line
// tells its file apart.
TEST(ReportNames, ShowsNamesThatWouldLookAlikeDifferently) {
  struct TPair {
    std::u16string First, Second;
    std::u16string FirstShown, SecondShown;
  };
  std::vector<TPair> pairs;
  // The five names that all drew as "report.pdf", each against each.
  const std::u16string plain[][2] = {
      {u"report.pdf", u"report.pdf"},
      {u"report\u200D.pdf", u"report\\u200D.pdf"},
      {u"re\u200Cport.pdf", u"re\\u200Cport.pdf"},
      {u"rep\uFE00ort.pdf", u"rep\\uFE00ort.pdf"},
      {u"report.pdf\U000E0100", u"report.pdf\\U000E0100"},
  };
  for (std::size_t i = 0; i < std::size(plain); ++i)
    for (std::size_t j = i + 1; j < std::size(plain); ++j)
      pairs.push_back({plain[i][0], plain[j][0], plain[i][1], plain[j][1]});
  const std::u16string docs = u"Documents" + Sep(), usb = u"USB" + Sep();
  pairs.insert(pairs.end(), {
      {u"r\u00E9sum\u00E9.pdf", u"re\u0301sume\u0301.pdf", u"r\\u00E9sum\\u00E9.pdf",
       u"re\\u0301sume\\u0301.pdf"},
      {u"report copy.pdf", u"report\u00A0copy.pdf", u"report copy.pdf", u"report\\u00A0copy.pdf"},
      {u"report copy.pdf", u"report\u2000copy.pdf", u"report copy.pdf", u"report\\u2000copy.pdf"},
      // Only what lies between the start and the end they share is spelled
      // out, and never half a surrogate pair.
      {u"\u00C5 r\u00E9sum\u00E9 \u00F1.pdf", u"\u00C5 re\u0301sume\u0301 \u00F1.pdf",
       u"\u00C5 r\\u00E9sum\\u00E9 \u00F1.pdf", u"\u00C5 re\\u0301sume\\u0301 \u00F1.pdf"},
      {u"\U0001D15E.txt", u"\U0001D157\U0001D165.txt", u"\\U0001D15E.txt",
       u"\\U0001D157\\U0001D165.txt"},
      {docs + u"report.pdf", usb + u"report.pdf", docs + u"report.pdf", usb + u"report.pdf"},
      // Deeper only where needed.
      {u"a" + Sep() + docs + u"report.pdf", u"b" + Sep() + docs + u"report.pdf",
       u"a" + Sep() + docs + u"report.pdf", u"b" + Sep() + docs + u"report.pdf"},
      // Composed and decomposed in two folders tell themselves apart.
      {docs + u"\u00E9.txt", usb + u"e\u0301.txt", u"\\u00E9.txt", u"e\\u0301.txt"},
      // A folder's name escaped as a name is.
      {u"re\u200Bport" + Sep() + u"a.txt", u"report" + Sep() + u"a.txt",
       u"re\\u200Bport" + Sep() + u"a.txt", u"report" + Sep() + u"a.txt"},
  });
  for (const TPair& pair : pairs) {
    const std::vector<std::u16string> shown = NameLines({{pair.First, X}, {pair.Second, X}});
    EXPECT_EQ(shown, (std::vector<std::u16string>{pair.FirstShown, pair.SecondShown}))
        << rtl::ToAnsi(pair.First) << " / " << rtl::ToAnsi(pair.Second);
  }
}

// Three of one name, two of them in folders of one name: those two show
// one folder more; names that are unique stay as they are, and the order
// stays the digests'.
TEST(ReportNames, ShowsAsManyFoldersAsTellTheNamesApart) {
  const std::u16string s = Sep();
  const std::vector<std::u16string> shown = NameLines(Sorted({{u"a" + s + u"x" + s + u"r.pdf", Y},
                                                              {u"b" + s + u"x" + s + u"r.pdf", X},
                                                              {u"c" + s + u"y" + s + u"r.pdf", X},
                                                              {u"c" + s + u"other.pdf", X}}));
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"b" + s + u"x" + s + u"r.pdf", u"y" + s + u"r.pdf",
                                                u"other.pdf", u"a" + s + u"x" + s + u"r.pdf"}));
}

// One path given twice is one file: no folder tells it apart from itself.
// Nor does one where the other path has a "." folder.
TEST(ReportNames, ShowsOnePathGivenTwiceAlike) {
  const std::u16string s = Sep();
  EXPECT_EQ(NameLines({{u"d" + s + u"a.txt", X}, {u"." + s + u"d" + s + u"a.txt", X}}),
            (std::vector<std::u16string>{u"a.txt", u"a.txt"}));
}

// Names that must show exactly as they are, beside the name they would be
// without their joiner or selector, and a decomposed name alone.
TEST(ReportNames, ShowsNamesAsTheyAreWhereTheyLookTheirOwn) {
  const std::u16string names[] = {
      u"\u0645\u06CC\u200C\u0631\u0648\u0645.txt",                       // Persian, ZWNJ
      u"\u0915\u094D\u200D\u0937\u0924\u094D\u0930\u093F\u092F.txt",  // Hindi, half form
      u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466.jpg",  // a family
      u"\u263A\uFE0E.txt",                                                // text style
      u"\u845B\U000E0100.txt",                                            // an IVS
  };
  for (const std::u16string& name : names) {
    std::u16string without;
    for (const char16_t c : name)
      if (c != 0x200C && c != 0x200D && c != 0xFE0E && c != 0xDB40 && c != 0xDD00) without += c;
    EXPECT_EQ(NameLines({{name, X}, {without, X}}), (std::vector<std::u16string>{name, without}))
        << rtl::ToAnsi(name);
  }
  EXPECT_EQ(NameLines({{u"re\u0301sume\u0301.pdf", X}}),
            std::vector<std::u16string>{u"re\u0301sume\u0301.pdf"});
}

TEST(BuildReport, MarksEachDigestAgainstTheOneBefore) {
  // x, y, x on the command line: both x first, then y.
  const TReport report =
      BuildReport(Sorted({{Joined(u"d", u"first"), X}, {u"second", Y}, {u"third", X}}));
  // The first digest has nothing before it and gets no mark. The folder "d" is left out of the
  // shown name.
  EXPECT_EQ(report.Text, u"MD5 sums for 3 files:\n"
                         u" 1. " + WX + u"\n      first\n"
                         u" 2. " + WX + u"\n      third    =  is equ\n"
                         u" 3. " + WY + u"\n      second   <> NOT equ\n");
  EXPECT_FALSE(report.AllEqual);
  EXPECT_EQ(report.PrevDigest, WY);
}

// Two groups that each agree within: the last pair agrees, the run does not.
TEST(BuildReport, TwoPairsOfEqualDigestsDoNotAllAgree) {
  const TReport report = BuildReport(Sorted({{u"y1", Y}, {u"x1", X}, {u"y2", Y}, {u"x2", X}}));
  EXPECT_EQ(report.Text, u"MD5 sums for 4 files:\n"
                         u" 1. " + WX + u"\n      x1\n"
                         u" 2. " + WX + u"\n      x2    =  is equ\n"
                         u" 3. " + WY + u"\n      y1   <> NOT equ\n"
                         u" 4. " + WY + u"\n      y2    =  is equ\n");
  EXPECT_FALSE(report.AllEqual);
}

TEST(BuildReport, ListsMarkersWithoutComparing) {
  // The path "dir/" has nothing after its separator, so its shown name is empty and two spaces
  // follow "2.". Entry 3 gets no mark, since the markers above it do not count as digests.
  const TReport report =
      BuildReport(Sorted({{u"a", X}, {Joined(u"dir", u""), "*"}, {u"huge", "!"}, {u"b", X}}));
  EXPECT_EQ(report.Text, u"MD5 sums for 4 files:\n"
                         u" 1. huge is too large!\n"
                         u" 2.  is a directory!\n"
                         u" 3. " + WX + u"\n      a\n"
                         u" 4. " + WX + u"\n      b    =  is equ\n");
  EXPECT_TRUE(report.AllEqual);
  EXPECT_EQ(report.PrevDigest, WX);
}

TEST(BuildReport, SingleFileAndNoDigestAtAll) {
  const TReport single = BuildReport({{u"only", X}});
  EXPECT_EQ(single.Text, u"MD5 sums for 1 files:\n 1. " + WX + u"\n      only\n");
  EXPECT_TRUE(single.AllEqual);

  const TReport none = BuildReport({{u"d", "*"}});
  // With no digest to disagree, AllEqual stays true, so alone it does not tell that anything was
  // compared; the empty PrevDigest does.
  EXPECT_TRUE(none.AllEqual);
  EXPECT_TRUE(none.PrevDigest.empty());
}

}  // namespace
