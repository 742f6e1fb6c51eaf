// Runs the real Windows program on each case of the shared table and reads
// its real message box: caption, text, icon, whether it stays on top, the
// clipboard while it is open and after the program ended, and the exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

// Before the harness, whose <windows.h> would turn names of the platform's
// headers into macros.
#include "support/OwnReasons.h"
#include "Harness.h"
#include "e2e/Runner.h"

namespace {

using namespace e2e;
using namespace e2e::win32;

// What the clipboard holds before each run; a run that leaves it alone
// leaves this.
constexpr wchar_t kUntouched[] = L"clipboard before the run";
// The program's own token on the command line: the shell gives a full path,
// the harness names the program to start apart and keeps the line short.
constexpr char kProgramToken[] = "sumvane.exe";

std::wstring Program() { return BesideTests(Wide(SUMVANE_PROGRAM_FROM_TESTS)); }

// A reason is the system's text for its code, as FormatMessageA gives it
// where the tests run (Wine's texts differ from Windows's), or the text of
// one of the program's own codes.
struct TWindowsReason {
  const char* Key;
  DWORD Code;
};
constexpr TWindowsReason kWindowsReasons[] = {
    {"missing", ERROR_FILE_NOT_FOUND},
    {"sharing", ERROR_SHARING_VIOLATION},
    {"pattern", ERROR_INVALID_NAME},
    {"device", os::kErrorIsDevice},
};

// The system's text for a code as the program shows it: no trailing blanks,
// controls or periods.
std::string ReasonText(const TWindowsReason& reason) {
  if (os::OwnErrorText(reason.Code) != nullptr) return OwnReason(reason.Code);
  char buffer[256] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, reason.Code, 0, buffer, sizeof buffer, nullptr);
  while (length > 0 && (static_cast<unsigned char>(buffer[length - 1]) <= 0x20 ||
                        buffer[length - 1] == '.'))
    --length;
  return std::string(buffer, length);
}

// What the placeholders stand for on Windows.
const TPlaceholders& WindowsPlaceholders() {
  static const TPlaceholders placeholders = [] {
    TPlaceholders windows{"\\", "sumvane.exe", "The MD5 hash has been copied to the clipboard", {}};
    for (const TWindowsReason& reason : kWindowsReasons)
      windows.Reasons.emplace_back(reason.Key, ReasonText(reason));
    return windows;
  }();
  return placeholders;
}

std::string Expand(const std::string& text, const std::string& dir) {
  return e2e::Expand(text, dir, WindowsPlaceholders());
}

// The line as the shell writes it: each argument quoted when it holds a
// space.
std::wstring CommandLine(const TCase& c, const std::string& dir) {
  std::wstring line = Wide(kProgramToken);
  for (const std::string& arg : c.Args) {
    const std::wstring wide = Wide(Expand(arg, dir));
    line += wide.find(L' ') == std::wstring::npos ? L" " + wide : L" \"" + wide + L"\"";
  }
  return line;
}

TShownIcon Expected(TIcon icon) {
  switch (icon) {
    case TIcon::Information: return TShownIcon::Information;
    case TIcon::Exclamation: return TShownIcon::Exclamation;
    case TIcon::Error: return TShownIcon::Error;
  }
  return TShownIcon::None;
}

// Runs the case, closes its box as asked, and checks what it showed; the
// run is left for further checks.
void Check(const TCase& c, TRun& run, TClose close = TClose::OkCommand) {
  TFolder folder;
  THolders holders;
  ASSERT_TRUE(LayOut(folder, c, holders));
  ASSERT_TRUE(PutClipboardText(kUntouched));
  const std::string dir = Utf8(folder.Path());
  const std::wstring line = CommandLine(c, dir);
  run = RunProgram(Program(), line, folder.Path(), close);
  ASSERT_TRUE(run.Started) << "cannot start " << Utf8(Program()) << ", error "
                           << GetLastError() << ", line of " << line.size();
  ASSERT_TRUE(run.BoxShown) << "no box; exit code " << run.ExitCode;

  const bool error = c.Icon == TIcon::Error;
  EXPECT_EQ(Utf8(run.Box.Caption), error ? kErrorCaption : kCaption);
  const std::regex place(" at ([0-9A-F]{8})\\.");
  const std::string text = std::regex_replace(Utf8(run.Box.Text), place, " at {offset}.");
  std::smatch offset;
  const std::string shown = Utf8(run.Box.Text);
  if (error && std::regex_search(shown, offset, place))
    EXPECT_TRUE(IsCodeOffset(Program(), std::stoul(offset[1].str(), nullptr, 16)))
        << "the failure's place " << offset[1] << " is not in the program's code";
  EXPECT_EQ(text, Expand(c.Text, dir));
  EXPECT_STREQ(Name(run.Box.Icon), Name(Expected(c.Icon)));
  // Only the about box is system-modal, and so stays on top.
  EXPECT_EQ(run.Box.Topmost, c.Text == kAboutText);
  const std::wstring clipboard = c.Clipboard.empty() ? kUntouched : Wide(c.Clipboard);
  EXPECT_EQ(Utf8(run.ClipboardWhileOpen), Utf8(clipboard)) << "while the box is open";
  EXPECT_TRUE(run.Ended);
  EXPECT_EQ(run.ExitCode, static_cast<DWORD>(c.ExitCode));
  EXPECT_EQ(Utf8(ClipboardText()), Utf8(clipboard)) << "after the program ended";
}

class EndToEnd : public testing::TestWithParam<TCase> {};

TEST_P(EndToEnd, ShowsWhatTheCaseExpects) {
  TRun run;
  Check(GetParam(), run);
}

std::vector<TCase> WindowsTable() {
  std::vector<TCase> table;
  for (auto& c : SharedCases()) table.push_back(c);
  for (auto& c : WindowsCases()) table.push_back(c);
  // The longest line the system takes is 32,767 characters with its NUL.
  table.push_back(LongCommandLineCase(32766, std::string(kProgramToken).size()));
  table.push_back(ManyFilesCase(1000));
  return table;
}

INSTANTIATE_TEST_SUITE_P(Table, EndToEnd, testing::ValuesIn(WindowsTable()), CaseName);

// A report taller than the screen comes in a box that scrolls: the box and
// its OK button stay on the screen, the button has the focus, the box holds
// every line, and Return closes it as it closes a message box.
class LongReport : public testing::TestWithParam<int> {};

TEST_P(LongReport, ScrollsWithinTheScreen) {
  TRun run;
  Check(ManyFilesCase(GetParam()), run, TClose::ReturnKey);
  EXPECT_TRUE(run.Box.Scrolls);
  EXPECT_TRUE(run.Box.WithinWorkArea);
  EXPECT_TRUE(run.Box.OkShown);
  EXPECT_TRUE(run.Box.OkFocused);
  EXPECT_TRUE(run.Box.Foreground);
}

INSTANTIATE_TEST_SUITE_P(Files, LongReport, testing::Values(60, 4096));

// The whole box as Ctrl+C copies a message box on Windows (Wine's copies
// nothing): caption, text and buttons between rules.
std::string CopiedBox(const std::string& text) {
  const std::string rule = "---------------------------\r\n";
  return rule + kCaption + "\r\n" + rule + ReplaceAll(text, "\n", "\r\n") + "\r\n" + rule +
         "OK   \r\n" + rule;
}

// Every way a user ends a message box ends the box that scrolls, and Ctrl+C
// copies it as Ctrl+C copies a message box.
class LongReportCloses : public testing::TestWithParam<TClose> {};

TEST_P(LongReportCloses, AsAMessageBoxDoes) {
  const TCase c = ManyFilesCase(60);
  TFolder folder;
  THolders holders;
  ASSERT_TRUE(LayOut(folder, c, holders));
  const std::string dir = Utf8(folder.Path());
  const TRun run =
      RunProgram(Program(), CommandLine(c, dir), folder.Path(), GetParam(), TCopy::Box);
  ASSERT_TRUE(run.BoxShown);
  EXPECT_TRUE(run.Box.Scrolls);
  EXPECT_EQ(Utf8(run.Copied), CopiedBox(Expand(c.Text, dir)));
  EXPECT_TRUE(run.Ended);
  EXPECT_EQ(run.ExitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, LongReportCloses,
                         testing::Values(TClose::EscapeKey, TClose::SpaceKey,
                                         TClose::CloseButton));

// A report that fits stays in the system's message box.
TEST(ShortReport, StaysTheSystemsMessageBox) {
  TRun run;
  Check(ManyFilesCase(3), run, TClose::ReturnKey);
  EXPECT_FALSE(run.Box.Scrolls);
  EXPECT_TRUE(run.Box.WithinWorkArea);
  EXPECT_TRUE(run.Box.OkFocused);
}

// A folder of copies with one file that differs, by default the 37th, as
// a user checks it: contents and digests computed once with an
// independent tool. The odd one sorts first.
constexpr char kCopy[] = "x\n";
constexpr char kCopyMd5[] = "401B30E3B8B5D629635A5C613CDB7919";
constexpr char kOdd[] = "y\n";
constexpr char kOddMd5[] = "009520053B00386D1173F3988C55D192";

TCase CopiesCase(const std::string& title, const std::vector<std::string>& names,
                 std::size_t odd = 36) {
  TCase c{title, kWindows};
  c.Icon = TIcon::Exclamation;
  c.Text = "MD5 sums for " + std::to_string(names.size()) + " files:\n" +
           Digested(1, kOddMd5, names[odd]);
  int number = 1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    c.Fixtures.push_back({names[i], TFixture::File, i == odd ? kOdd : kCopy});
    c.Args.push_back(names[i]);
    if (i == odd) continue;
    ++number;
    c.Text += Digested(number, kCopyMd5, names[i], number == 2 ? kNotEqual : kEqual);
  }
  return c;
}

// Names with a number of so many digits, counted from 1.
std::vector<std::string> Numbered(int count, const std::string& before, int digits,
                                  const std::string& after) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    const std::string number = std::to_string(i);
    names.push_back(before + std::string(digits - number.size(), '0') + number + after);
  }
  return names;
}

// Where the box stood and in how many lines it laid out its text, for the
// message of a failure.
std::string Figures(const TBox& box) {
  const RECT& place = box.Place;
  return "a box of " + std::to_string(box.Lines) + " lines at (" + std::to_string(place.left) +
         ", " + std::to_string(place.top) + ")-(" + std::to_string(place.right) + ", " +
         std::to_string(place.bottom) + ")";
}

// Every line of a report that scrolls is one line of its box, the widest
// too: the edit control lays the text out inside its own edges and
// margins. The control counts the empty line after the last line feed.
class ScrollingReport : public testing::TestWithParam<TCase> {};

TEST_P(ScrollingReport, ShowsEachLineOnOne) {
  TRun run;
  Check(GetParam(), run, TClose::ReturnKey);
  const std::string& text = GetParam().Text;
  EXPECT_TRUE(run.Box.Scrolls);
  EXPECT_TRUE(run.Box.WithinWorkArea) << Figures(run.Box);
  EXPECT_EQ(run.Box.Lines, std::count(text.begin(), text.end(), '\n') + 1) << Figures(run.Box);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ScrollingReport,
    testing::Values(CopiesCase("60 photos", Numbered(60, "photo ", 2, ".jpg")),
                    CopiesCase("40 reports", Numbered(40, "Quarterly report of the board ", 2,
                                                      " final.xlsx")),
                    CopiesCase("2000 photos", Numbered(2000, "photo", 4, ".jpg"))),
    CaseName);

// The message box's font, released at the end, in a screen context.
class TMessageFontContext {
 public:
  TMessageFontContext() : FContext(GetDC(nullptr)) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    FFont = CreateFontIndirectW(&metrics.lfMessageFont);
    FOld = SelectObject(FContext, FFont);
  }
  TMessageFontContext(const TMessageFontContext&) = delete;
  TMessageFontContext& operator=(const TMessageFontContext&) = delete;
  ~TMessageFontContext() {
    SelectObject(FContext, FOld);
    DeleteObject(FFont);
    ReleaseDC(nullptr, FContext);
  }
  int Width(const std::string& text) const {
    const std::wstring wide = Wide(text);
    SIZE size{};
    GetTextExtentPoint32W(FContext, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx;
  }
  int LineHeight() const {
    TEXTMETRICW metrics{};
    GetTextMetricsW(FContext, &metrics);
    return metrics.tmHeight;
  }

 private:
  HDC FContext;
  HFONT FFont;
  HGDIOBJ FOld;
};

// A report of names three quarters of the screen wide, filling three
// quarters of its height: the message box would wrap every name, and so
// run off the screen; the report comes in the box that scrolls, on the
// screen.
TEST(WideReport, ScrollsWhereTheMessageBoxWouldWrapOffTheScreen) {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const TMessageFontContext font;
  const int count = (work.bottom - work.top) * 3 / 4 / font.LineHeight() / 2;
  std::vector<std::string> names = Numbered(count, "n", 2, "");
  for (std::string& name : names)
    while (font.Width("      " + name + kEqual) < (work.right - work.left) * 3 / 4) name += " word";
  TRun run;
  Check(CopiesCase("wide names", names, names.size() / 2), run, TClose::ReturnKey);
  EXPECT_TRUE(run.Box.Scrolls);
  EXPECT_TRUE(run.Box.WithinWorkArea) << Figures(run.Box);
}

// Names wider than the screen without a space to wrap at. The message box
// would be wider than the screen and lose the digests' first characters;
// the box that scrolls shows the report on the screen, wraps each name
// inside its word and under its own start, as it wraps every line, with no
// row of spaces alone before it, and copies the report as it is.
class WideNames : public testing::TestWithParam<TCopy> {};

TCase UnbrokenNamesCase() {
  std::string letters;
  while (letters.size() < 229) letters += "abcdefghijklmnopqrstuvwxyz";
  letters.resize(229);
  return SameContentCase("names of 230 letters", kWindows,
                         {{letters + "a", letters + "a"}, {letters + "b", letters + "b"}});
}

// The rows a line of the text is laid out in.
std::vector<TRow> RowsOfLine(const TBox& box, const std::wstring& line) {
  const std::size_t start = box.Text.find(line);
  std::vector<TRow> rows;
  if (start == std::wstring::npos) return rows;
  for (const TRow& row : box.Rows)
    if (row.First >= static_cast<int>(start) &&
        row.First < static_cast<int>(start + line.size()))
      rows.push_back(row);
  return rows;
}

TEST_P(WideNames, WrapUnderTheirStartWithinTheScreen) {
  const TCase c = UnbrokenNamesCase();
  TFolder folder;
  THolders holders;
  ASSERT_TRUE(LayOut(folder, c, holders));
  const std::string dir = Utf8(folder.Path());
  const TRun run =
      RunProgram(Program(), CommandLine(c, dir), folder.Path(), TClose::OkCommand, GetParam());
  ASSERT_TRUE(run.BoxShown);
  const std::string report = Expand(c.Text, dir);
  EXPECT_TRUE(run.Box.Scrolls);
  EXPECT_TRUE(run.Box.WithinWorkArea) << Figures(run.Box);
  EXPECT_TRUE(run.Box.OkShown);
  EXPECT_EQ(Utf8(run.Box.Text), report);
  for (const std::string& name : c.Args) {
    const std::vector<TRow> rows = RowsOfLine(run.Box, Wide("      " + name));
    ASSERT_GT(rows.size(), 1u) << name << " is not wrapped; " << Figures(run.Box);
    for (const TRow& row : rows) {
      EXPECT_NE(row.TextX, -1) << "a row of spaces alone at " << row.First;
      EXPECT_NEAR(row.TextX, rows.front().TextX, 1) << "the row at " << row.First;
    }
  }
  EXPECT_EQ(Utf8(run.Copied), GetParam() == TCopy::Box
                                  ? CopiedBox(report)
                                  : ReplaceAll(report, "\n", "\r\n"));
  EXPECT_TRUE(run.Ended);
  EXPECT_EQ(run.ExitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(Copies, WideNames, testing::Values(TCopy::Box, TCopy::AllText),
                         [](const testing::TestParamInfo<TCopy>& info) {
                           return std::string(info.param == TCopy::Box ? "Box" : "AllText");
                         });

}  // namespace
