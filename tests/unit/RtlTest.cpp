#include <gtest/gtest.h>

#include "platform/RtlExceptions.h"
#include "platform/RtlProgram.h"
#include "platform/RtlStrings.h"

namespace {

TEST(UnhandledFailureText, FollowsThePatternAndAddsOnlyAMissingPeriod) {
  EXPECT_EQ(rtl::UnhandledFailureText("EFOpenError", "sumvane", 0x1A2B, "Cannot open"),
            "Exception EFOpenError in module sumvane at 00001A2B.\r\nCannot open.\r\n");
  EXPECT_EQ(rtl::UnhandledFailureText("E", "m", 0, "Done."),
            "Exception E in module m at 00000000.\r\nDone.\r\n");
  EXPECT_EQ(rtl::UnhandledFailureText("E", "m", 0, ""),
            "Exception E in module m at 00000000.\r\n\r\n");
}

TEST(UnhandledFailureText, IsCutTo1023Characters) {
  const std::string text =
      rtl::UnhandledFailureText("E", "m", 0, std::string(5000, 'x'));
  EXPECT_EQ(text.size(), 1023u);
  EXPECT_EQ(text.substr(0, 39), "Exception E in module m at 00000000.\r\nx");
}

TEST(Raise, RecordsTheRaisingCodeAndTheClass) {
  // Called through a pointer the compiler cannot see through, which it
  // cannot take for a call that never returns: a Raise that returned is
  // then seen to.
  void (*volatile raise)(const char* const&) = &rtl::Raise<rtl::EFOpenError, const char* const&>;
  bool caught = false;
  try {
    raise("message");
    ADD_FAILURE() << "Raise returned";
  } catch (const rtl::EStreamError& failure) {
    caught = true;
    EXPECT_STREQ(failure.ClassName(), "EFOpenError");
    EXPECT_EQ(failure.Message(), "message");
    EXPECT_NE(failure.RaiseAddress(), nullptr);
  }
  EXPECT_TRUE(caught);
}

// On every platform: no name can reorder what follows it and so pass for
// another name; the characters next to those in the table stay as they are.
TEST(ShownName, EscapesTheBidirectionalFormattingCharacters) {
  struct TCase {
    std::u16string Name;
    std::u16string Shown;
  };
  const TCase cases[] = {
      {u"photo\u202Egpj.exe", u"photo\\u202Egpj.exe"},
      {u"\u200E\u200F", u"\\u200E\\u200F"},
      {u"\u202A\u202B\u202C\u202D", u"\\u202A\\u202B\\u202C\\u202D"},
      {u"\u2066\u2067\u2068\u2069", u"\\u2066\\u2067\\u2068\\u2069"},
      {u"\u200D\u2010\u202F\u2065\u206A", u"\u200D\u2010\u202F\u2065\u206A"},
      {u"\u05E9\u05DC\u05D5\u05DD.txt", u"\u05E9\u05DC\u05D5\u05DD.txt"},  // right-to-left letters
  };
  for (const TCase& c : cases) EXPECT_EQ(rtl::ShownName(c.Name), c.Shown);
}

TEST(NumberText, DecimalAndPaddedHex) {
  EXPECT_EQ(rtl::IntToStr(-42), "-42");
  EXPECT_EQ(rtl::IntToHex(0xAB, 8), "000000AB");
  EXPECT_EQ(rtl::IntToHex(0x123456789ULL, 8), "123456789");  // never cut
  EXPECT_EQ(rtl::LowerCase(u"ABC-xyz-0F\u00C4"), u"abc-xyz-0f\u00C4");
}

}  // namespace
