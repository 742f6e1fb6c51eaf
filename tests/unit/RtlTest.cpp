#include <algorithm>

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

// On every platform: no name can hide a character or reorder what follows
// it and so pass for another name. The joiners and variation selectors that
// names of many scripts and emoji need, and the characters next to the
// escaped ones, stay as they are.
TEST(ShownName, EscapesWhatShowsNothingOrReordersTheText) {
  struct TCase {
    std::u16string Name;
    std::u16string Shown;
  };
  const TCase cases[] = {
      {u"photo\u202Egpj.exe", u"photo\\u202Egpj.exe"},
      {u"\u200E\u200F\u061C", u"\\u200E\\u200F\\u061C"},
      {u"\u202A\u202B\u202C\u202D", u"\\u202A\\u202B\\u202C\\u202D"},
      {u"\u2066\u2067\u2068\u2069", u"\\u2066\\u2067\\u2068\\u2069"},
      {u"a\u200Bb\u2060c\uFEFF", u"a\\u200Bb\\u2060c\\uFEFF"},
      {u"\u00AD\u034F\u180E\u115F\u3164\uFFA0", u"\\u00AD\\u034F\\u180E\\u115F\\u3164\\uFFA0"},
      {u"\u2065\u206F\u17B4\u180B\uFFF0", u"\\u2065\\u206F\\u17B4\\u180B\\uFFF0"},
      {u"\U000E0001\U000E007F\U0001D173\U000E0FFF",
       u"\\U000E0001\\U000E007F\\U0001D173\\U000E0FFF"},
      // Joiners and variation selectors where they join or select nothing.
      {u"\u200C\u200D\uFE00\uFE0F\U000E0100\U000E01EF",
       u"\\u200C\\u200D\\uFE00\\uFE0F\\U000E0100\\U000E01EF"},
      // Shown as they are: the neighbours of the escaped ranges.
      {u"\u00AC\u00AE\u034E\u0350\u061B\u061D\u200A\u2010\u202F\u205F\u2070",
       u"\u00AC\u00AE\u034E\u0350\u061B\u061D\u200A\u2010\u202F\u205F\u2070"},
      {u"\u3163\u3165\uFDFF\uFE10\uFEFE\uFF9F\uFFA1\U0001D172\U0001D17B\U000E1000",
       u"\u3163\u3165\uFDFF\uFE10\uFEFE\uFF9F\uFFA1\U0001D172\U0001D17B\U000E1000"},
      {u"\u05E9\u05DC\u05D5\u05DD.txt", u"\u05E9\u05DC\u05D5\u05DD.txt"},  // right-to-left letters
      // A family of four as one emoji, a red heart in emoji style, Persian
      // "I go" with its non-joiner, Hindi "Kshatriya" with its joiner.
      {u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 \u2764\uFE0F.jpg",
       u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 \u2764\uFE0F.jpg"},
      {u"\u0645\u06CC\u200C\u0631\u0648\u0645 \u0915\u094D\u200D\u0937\u0924\u094D\u0930\u093F\u092F",
       u"\u0645\u06CC\u200C\u0631\u0648\u0645 \u0915\u094D\u200D\u0937\u0924\u094D\u0930\u093F\u092F"},
  };
  for (const TCase& c : cases) EXPECT_EQ(rtl::ShownName(c.Name), c.Shown);
}

// Two names that one folder can hold show differently, however little
// tells them apart: the character that draws nothing is spelled out, so
// the shown name is all visible ASCII, as the name around it is.
TEST(ShownName, TellsApartNamesThatDifferOnlyByAHiddenCharacter) {
  const std::u16string hidden[] = {u"\u200B", u"\u2060", u"\uFEFF", u"\u00AD", u"\u034F",
                                   u"\u180E", u"\u115F", u"\u3164", u"\u061C", u"\U000E0020",
                                   u"\u200C", u"\u200D", u"\uFE00", u"\U000E0100"};
  for (const std::u16string& c : hidden) {
    const std::u16string shown = rtl::ShownName(u"a" + c + u"b.txt");
    EXPECT_NE(rtl::ShownName(u"ab.txt"), shown);
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](char16_t u) { return u > u' ' && u < 0x7F; }))
        << rtl::ToAnsi(shown);
  }
}

// A joiner or a variation selector stays where it changes what is drawn,
// and is spelled out where it draws nothing: between letters that join
// or form no half form, after a character that has no such variation.
TEST(ShownName, KeepsJoinersAndSelectorsOnlyWhereTheyChangeTheLook) {
  struct TCase {
    std::u16string Name;
    std::u16string Shown;
  };
  const TCase cases[] = {
      // Persian "I go" with its non-joiner, Hindi "ksha" as a half form and
      // "Kshatriya", a family of four as one emoji, a smiling face in text
      // style, the ideograph "kuzu" in its Japanese variant.
      {u"\u0645\u06CC\u200C\u0631\u0648\u0645.txt", u"\u0645\u06CC\u200C\u0631\u0648\u0645.txt"},
      {u"\u0915\u094D\u200D\u0937.txt", u"\u0915\u094D\u200D\u0937.txt"},
      {u"\u0915\u094D\u200D\u0937\u0924\u094D\u0930\u093F\u092F",
       u"\u0915\u094D\u200D\u0937\u0924\u094D\u0930\u093F\u092F"},
      {u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466.jpg",
       u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466.jpg"},
      {u"\U0001F3F3\uFE0F\u200D\U0001F308 \U0001F469\U0001F3FD\u200D\U0001F4BB \u2764\uFE0F",
       u"\U0001F3F3\uFE0F\u200D\U0001F308 \U0001F469\U0001F3FD\u200D\U0001F4BB \u2764\uFE0F"},
      {u"\u263A\uFE0E.txt", u"\u263A\uFE0E.txt"},
      {u"\u845B\U000E0100.txt", u"\u845B\U000E0100.txt"},
      // Arabic letters where the non-joiner stops no join: after a letter
      // that joins nothing after it (ALEF), it is spelled out; a joiner
      // there still shows the joining form of the letter after it.
      {u"\u0627\u200C\u0628", u"\u0627\\u200C\u0628"},
      {u"\u0627\u200D\u0628", u"\u0627\u200D\u0628"},
      // Marks between a letter and the non-joiner do not stop the join.
      {u"\u0628\u064E\u200C\u0628", u"\u0628\u064E\u200C\u0628"},
      // The names that drew as "report.pdf".
      {u"report\u200D.pdf", u"report\\u200D.pdf"},
      {u"re\u200Cport.pdf", u"re\\u200Cport.pdf"},
      {u"rep\uFE00ort.pdf", u"rep\\uFE00ort.pdf"},
      {u"report.pdf\U000E0100", u"report.pdf\\U000E0100"},
      // A second joiner or selector changes nothing more than the first.
      {u"\u0915\u094D\u200D\u200D\u0937", u"\u0915\u094D\u200D\\u200D\u0937"},
      {u"\u263A\uFE0E\uFE0E", u"\u263A\uFE0E\\uFE0E"},
      {u"\U0001F468\u200D\u200D\U0001F469", u"\U0001F468\\u200D\\u200D\U0001F469"},
      // A selector after a character it has no variation for, an
      // ideographic one after a letter, a joiner between Latin letters or
      // at an emoji sequence's end.
      {u"a\uFE0F \u263A\uFE00 x\U000E0100", u"a\\uFE0F \u263A\\uFE00 x\\U000E0100"},
      {u"a\u200Db \U0001F468\u200D.", u"a\\u200Db \U0001F468\\u200D."},
  };
  for (const TCase& c : cases) EXPECT_EQ(rtl::ShownName(c.Name), c.Shown) << rtl::ToAnsi(c.Shown);
}

TEST(NumberText, DecimalAndPaddedHex) {
  EXPECT_EQ(rtl::IntToStr(-42), "-42");
  EXPECT_EQ(rtl::IntToHex(0xAB, 8), "000000AB");
  EXPECT_EQ(rtl::IntToHex(0x123456789ULL, 8), "123456789");  // never cut
  EXPECT_EQ(rtl::LowerCase(u"ABC-xyz-0F\u00C4"), u"abc-xyz-0f\u00C4");
}

}  // namespace
