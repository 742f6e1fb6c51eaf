// The text rules of the Linux layer: names shown with their control
// characters escaped.
#include <gtest/gtest.h>

#include <string>

#include "platform/RtlStrings.h"

namespace {

TEST(PosixShownName, EscapesControlsAndSeparatorsAndNothingElse) {
  struct TCase {
    std::u16string Name;
    std::u16string Shown;
  };
  const TCase cases[] = {
      {u"plain.txt", u"plain.txt"},
      {u"two\nlines\r", u"two\\nlines\\r"},
      {u"tab\tstays", u"tab\tstays"},
      {u"\x01\x1B[31m\x1F", u"\\x01\\x1B[31m\\x1F"},
      {u" ~\x7F", u" ~\\x7F"},
      {u"\x80\x85\x9B\x9F\xA0\xFF", u"\\x80\\x85\\x9B\\x9F\xA0\xFF"},  // C1, then printable
      {u"\u2027\u2028\u2029\u202A", u"\u2027\\u2028\\u2029\u202A"},
      {u"back\\slash\\x41", u"back\\slash\\x41"},  // a backslash is no escape
      {u"\xDC9B\xDC85", u"\xDC9B\xDC85"},  // bytes that are not UTF-8 stay bytes
      {u"\U0001F600\uFEFF", u"\U0001F600\uFEFF"},
      {u"", u""},
  };
  for (const TCase& c : cases) EXPECT_EQ(rtl::ShownName(c.Name), c.Shown);
}

TEST(PosixShownName, TakesAndGivesUtf8InItsEightBitForm) {
  EXPECT_EQ(rtl::ShownName(std::string("/tmp/a\nb\xE2\x80\xA8\xC2\x9B\xFF.txt")),
            "/tmp/a\\nb\\u2028\\x9B\xFF.txt");
  EXPECT_EQ(rtl::ShownName(std::string("/tmp/\xFF\xFE ok")), "/tmp/\xFF\xFE ok");
}

}  // namespace
