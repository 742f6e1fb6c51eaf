// The text rules of the Linux layer: names shown with their control
// characters and their bytes that are not UTF-8 escaped, and the failure
// report and its paths cut between UTF-8 characters.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "platform/OwnErrors.h"
#include "platform/RtlProgram.h"
#include "platform/RtlStrings.h"
#include "platform/StringTable.h"

namespace {

TEST(PosixShownName, EscapesControlsSeparatorsBackslashesAndBytesThatAreNotUtf8) {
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
      {u"\x80\x85\x9B\x9F\xA0\xFF", u"\\u0080\\u0085\\u009B\\u009F\xA0\xFF"},  // C1, then printable
      {u"\u2027\u2028\u2029\u202A", u"\u2027\\u2028\\u2029\\u202A"},
      {u"back\\slash\\x41", u"back\\\\slash\\\\x41"},  // a backslash begins every escape
      {u"x\xDC9B" u"2J\xDC80\xDCFF", u"x\\x9B" u"2J\\x80\\xFF"},  // bytes that are not UTF-8
      {u"\xDC7F\xDD00\xD800", u"\xDC7F\xDD00\xD800"},  // surrogates the bridge never makes
      {u"\U0001F600\U00010080\xDC80", u"\U0001F600\U00010080\\x80"},  // a pair is no byte
      {u"", u""},
  };
  for (const TCase& c : cases) EXPECT_EQ(rtl::ShownName(c.Name), c.Shown);
}

TEST(PosixShownName, TakesAndGivesUtf8InItsEightBitForm) {
  EXPECT_EQ(rtl::ShownName(std::string("/tmp/a\nb\xE2\x80\xA8\xC2\x9B\xFF.txt")),
            "/tmp/a\\nb\\u2028\\u009B\\xFF.txt");
  EXPECT_EQ(rtl::ShownName(std::string("/tmp/x\x9B" "2J \xE2\x80\xAE")),
            "/tmp/x\\x9B" "2J \\u202E");
  EXPECT_EQ(rtl::ShownName(std::string("/tmp/\xC3\xA4 ok")), "/tmp/\xC3\xA4 ok");
  // A surrogate written as UTF-8 is no UTF-8; a character beyond U+FFFF is.
  EXPECT_EQ(rtl::ShownName(std::string("\xED\xA0\x80 \xF3\xA0\x80\x81 \xF0\x90\x82\x80")),
            "\\xED\\xA0\\x80 \\U000E0001 \xF0\x90\x82\x80");
}

// Two files of one folder never show alike: a name holding a character
// that is escaped, and one that spells that escape out.
TEST(PosixShownName, TellsApartANameFromOneThatSpellsItsEscapesOut) {
  const std::string pairs[][2] = {
      {"x\x9B" "2J", "x\\x9B" "2J"},
      {"a\nb", "a\\nb"},
      {"r\xE2\x80\xAEgpj.txt", "r\\u202Egpj.txt"},
      {"a\xE2\x80\x8B" "b", "a\\u200Bb"},
      {"\xF3\xA0\x80\x81", "\\U000E0001"},
      {"\xC2\x9B", "\x9B"},  // the C1 control, and the byte that is not UTF-8
      {"a\\x41", "a\\\\x41"},
  };
  for (const auto& pair : pairs)
    EXPECT_NE(rtl::ShownName(pair[0]), rtl::ShownName(pair[1])) << pair[0];
}

TEST(PosixLeftCharacters, CutsBetweenUtf8Characters) {
  struct TCase {
    std::string Text;
    std::size_t Count;
    std::string Left;
  };
  const TCase cases[] = {
      {"abc", 2, "ab"},
      {"abc", 5, "abc"},
      {"a\xC3\xA4" "b", 2, "a\xC3\xA4"},
      {"\xE4\xB8\xAD\xE6\x96\x87", 1, "\xE4\xB8\xAD"},
      {"\xF0\x9F\x98\x80z", 1, "\xF0\x9F\x98\x80"},
      {"\xFF\xFEx", 2, "\xFF\xFE"},         // a byte that begins no sequence is one
      {"\xE4\xB8" "a", 1, "\xE4"},          // so is each byte of a cut sequence
      {"\xC0\xAF", 1, "\xC0"},              // and of an overlong one
      {"\xED\xA0\x80", 2, "\xED\xA0"},      // and of an encoded surrogate
      {std::string("a\0b", 3), 2, std::string("a\0", 2)},
      {"", 3, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(rtl::LeftCharacters(c.Text, c.Count), c.Left) << c.Text;
}

TEST(PosixUnhandledFailureText, IsCutTo1023CharactersNotBytes) {
  const std::string prefix = "Exception E in module m at 00000000.\r\n";
  std::string message;
  for (int i = 0; i < 2000; ++i) message += "\xC3\xA4";
  const std::string text = rtl::UnhandledFailureText("E", "m", 0, message);
  EXPECT_EQ(text, prefix + message.substr(0, 2 * (1023 - prefix.size())));
}

TEST(PosixMiddleCut, KeepsTheStartAndLongerTheEndAroundAnEllipsis) {
  struct TCase {
    std::string Text;
    std::size_t Count;
    std::string Cut;
  };
  std::string umlauts;
  for (int i = 0; i < 12; ++i) umlauts += "\xC3\xA4";
  const TCase cases[] = {
      {"abcdef", 6, "abcdef"},
      {"abcdefghijk", 9, "ab\xE2\x80\xA6" "fghijk"},
      {umlauts, 5, "\xC3\xA4\xE2\x80\xA6\xC3\xA4\xC3\xA4\xC3\xA4"},
      {"abc", 1, "\xE2\x80\xA6"},
      {"abc", 0, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(rtl::MiddleCut(c.Text, c.Count), c.Cut) << c.Text;
}

// The failure report of a path too long for it shows the path's start, its
// end with the file's name, and the reason, each escape whole, within the
// report's limit; a path that fits is only escaped.
TEST(PosixReportedPath, LeavesTheEndTheNameAndTheReasonInTheReport) {
  const std::string pattern = "TFileStreamW: Cannot open file \"%s\". %s";
  const std::string reason = "No such file or directory";
  const auto report = [&](const std::string& path) {
    const std::string shown = rtl::ReportedPath(path, rtl::Format(pattern, {"", reason}));
    return rtl::UnhandledFailureText("EFOpenError", "sumvane", 0,
                                     rtl::Format(pattern, {shown, reason}));
  };
  const std::string end = "/last\\x1B/nothere\". No such file or directory.\r\n";
  std::string deep = "/start";
  for (int i = 0; i < 40; ++i) deep += "/folder-" + std::string(100, static_cast<char>('a' + i % 26));
  std::string bytes = "/start";
  for (int i = 0; i < 1000; ++i) bytes += "\xFF\xC3\xA4";
  for (const std::string& folders : {deep, bytes}) {
    const std::string text = report(folders + "/last\x1B/nothere");
    EXPECT_LE(rtl::CharacterCount(text), 1023u);
    EXPECT_TRUE(text.ends_with(end)) << text;
    EXPECT_NE(text.find("\"/start"), std::string::npos) << text;
    const std::size_t ellipsis = text.find("\xE2\x80\xA6");
    EXPECT_NE(ellipsis, std::string::npos) << text;
    EXPECT_EQ(ellipsis, text.rfind("\xE2\x80\xA6")) << text;
    // Every backslash begins a whole escape.
    for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 1))
      EXPECT_TRUE(std::regex_match(text.substr(at, 4), std::regex(R"(\\x[0-9A-F]{2})")))
          << text.substr(at, 4) << " in " << text;
  }
  EXPECT_EQ(report("/a/b\xFF"),
            "Exception EFOpenError in module sumvane at 00000000.\r\n"
            "TFileStreamW: Cannot open file \"/a/b\\xFF\". No such file or directory.\r\n");
}

// Services that fill a caller's buffer cut their text to it, end it with a
// NUL and give the length copied; a buffer of no size is left alone.
TEST(PosixBuffers, TextIsCutToTheCallersBufferAndEndedByANul) {
  char buffer[9];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(os::FormatMessageA(os::FORMAT_MESSAGE_FROM_SYSTEM, nullptr, os::kErrorIsPipe, 0,
                               buffer, sizeof buffer, nullptr),
            8u);
  EXPECT_STREQ(buffer, "The file");
  EXPECT_EQ(os::LoadStringA(nullptr, IDS_APPLICATION_ERROR, buffer, 5), 4);
  EXPECT_STREQ(buffer, "Appl");
  EXPECT_EQ(os::LoadStringA(nullptr, IDS_APPLICATION_ERROR, buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "Applicat");
  EXPECT_EQ(os::GetModuleFileNameA(nullptr, buffer, 2), 1u);
  EXPECT_STREQ(buffer, "/");
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(os::FormatMessageA(os::FORMAT_MESSAGE_FROM_SYSTEM, nullptr, os::kErrorIsPipe, 0,
                               buffer, 0, nullptr),
            0u);
  EXPECT_EQ(buffer[0], 'x');
  char whole[64];
  EXPECT_EQ(os::FormatMessageA(os::FORMAT_MESSAGE_FROM_SYSTEM, nullptr, os::kErrorIsPipe, 0,
                               whole, sizeof whole, nullptr),
            std::strlen(os::OwnErrorText(os::kErrorIsPipe)));
  EXPECT_STREQ(whole, os::OwnErrorText(os::kErrorIsPipe));
}

}  // namespace
