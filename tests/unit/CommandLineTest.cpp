#include <gtest/gtest.h>

#include "driver/CommandLine.h"

namespace {

struct TSplitCase {
  const char16_t* Line;
  std::vector<std::u16string> Arguments;
};

TEST(SplitCommandLineW, FollowsTheScannerRules) {
  const TSplitCase cases[] = {
      {u"prog", {u"prog"}},
      {u"prog a b", {u"prog", u"a", u"b"}},
      {u"\"C:\\Program Files\\prog.exe\" \"a b\" c",
       {u"C:\\Program Files\\prog.exe", u"a b", u"c"}},
      {u"prog a\"b c\"d", {u"prog", u"ab cd"}},      // quotes vanish wherever they stand
      {u"prog a  b", {u"prog", u"a", u"", u"b"}},    // two spaces: an empty argument
      {u"prog a\tb", {u"prog", u"a\tb"}},           // tabs do not separate
      {u"prog a ", {u"prog", u"a", u""}},            // trailing separator
      {u"prog \"\" b", {u"prog", u"", u"b"}},
      {u"prog \"unclosed arg", {u"prog", u"unclosed arg"}},
      {u"", {u""}},
  };
  for (const TSplitCase& c : cases)
    EXPECT_EQ(SplitCommandLineW(c.Line, 1000), c.Arguments) << std::u16string(c.Line).size();
}

TEST(SplitCommandLineW, StopsAfterTheLastArgumentAsked) {
  EXPECT_EQ(SplitCommandLineW(u"prog a b c", 1),
            (std::vector<std::u16string>{u"prog", u"a"}));
}

// An empty argument names no file and ends nothing: the shell gives one
// after a shortcut's target, and anyone can quote one.
TEST(SplitFilesW, SkipsEmptyArgumentsWhereverTheyStand) {
  const TSplitCase cases[] = {
      {u"prog", {}},
      {u"prog  ", {}},
      {u"prog \"\" \"\"", {}},
      {u"\"C:\\Sumvane\\sumvane.exe\"  C:\\a.txt \"C:\\d with space.txt\"",
       {u"C:\\a.txt", u"C:\\d with space.txt"}},
      {u"prog a.txt  c.txt", {u"a.txt", u"c.txt"}},
      {u"prog a.txt \"\" c.txt ", {u"a.txt", u"c.txt"}},
      {u"prog \"a b\"\ttab", {u"a b\ttab"}},
  };
  for (const TSplitCase& c : cases)
    EXPECT_EQ(SplitFilesW(c.Line), c.Arguments) << std::u16string(c.Line).size();
}

}  // namespace
