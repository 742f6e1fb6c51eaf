#include <gtest/gtest.h>

#include "driver/Report.h"
#include "support/Platform.h"

namespace {

// A path of folders and a name, joined with the platform's separator.
std::u16string Joined(const std::u16string& folder, const std::u16string& name) {
  return folder + static_cast<char16_t>(kSeparator) + name;
}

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
  std::u16string order;
  for (const TEntry& entry : sorted) order += entry.Path;
  EXPECT_EQ(order, u"4726351");
}

TEST(BuildReport, MarksEachDigestAgainstTheOneBefore) {
  // x, y, x on the command line: both x first, then y.
  const TReport report =
      BuildReport(Sorted({{Joined(u"d", u"first"), X}, {u"second", Y}, {u"third", X}}));
  EXPECT_EQ(report.Text, u"MD5 sums for 3 files:\n"
                         u" 1. " + WX + u"\n      first\n"
                         u" 2. " + WX + u"\n      third    =  is equ\n"
                         u" 3. " + WY + u"\n      second   <> NOT equ\n");
  EXPECT_FALSE(report.AllEqual);
  EXPECT_EQ(report.PrevDigest, WY);
}

TEST(BuildReport, ListsMarkersWithoutComparing) {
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
  EXPECT_TRUE(none.AllEqual);
  EXPECT_TRUE(none.PrevDigest.empty());
}

}  // namespace
