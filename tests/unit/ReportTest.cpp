/*
 * Checks the order of file entries and the report text built from them. An entry pairs a path with
 * a text, either an MD5 digest in hex or a marker: "!" for a file too large, "*" for a directory.
 * A digest is compared only with the one before it, so the longer lists go through the sort first,
 * which brings equal digests together. Expected reports are spelled out to the last space, so a
 * change of layout shows here.
 */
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
// still is stable below 16 items), each text among many equal ones.
TEST(SortEntries, KeepsTheOrderOfEqualTextsAmongMany) {
  const std::string texts[] = {Y, "*", X, "!"};
  std::vector<TEntry> entries;
  // The i / 5 shifts the cycle every five entries, so equal texts are unevenly spaced: i = 0 to 5
  // gives Y, "!", X, "*", Y, Y.
  for (int i = 0; i < 64; ++i)
    entries.push_back({rtl::WidenAscii(rtl::IntToStr(i)), texts[(i * 7 + i / 5) % 4]});
  // The expected order comes from one pass over the input for each text, which keeps ties in input
  // order without using any sort.
  std::vector<std::u16string> expected;
  for (const std::string& text : {std::string("!"), std::string("*"), X, Y})
    for (const TEntry& entry : entries)
      if (entry.Text == text) expected.push_back(entry.Path);
  std::vector<std::u16string> order;
  for (const TEntry& entry : Sorted(entries)) order.push_back(entry.Path);
  EXPECT_EQ(order, expected);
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
