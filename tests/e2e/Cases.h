// The end-to-end cases, shared by the Linux and the Windows runners. Each
// case names the files to lay out in a fresh folder, the arguments to start
// the program with (relative to that folder), and what the box, the exit
// code and the clipboard must show afterwards.
//
// Texts are UTF-8 with placeholders that each runner fills for its platform:
//   {sep}        the path separator               ("/" or "\")
//   {dir}        the case's folder as a full path
//   {module}     the program's file name          ("sumvane" or "sumvane.exe")
//   {offset}     left as it is: the runner puts it in place of the eight
//                hexadecimal digits of the box it read
//   {clipboard}  the line a run that agrees ends with on this platform
//   {reason:K}   the system's text for failure K, without its final period
//   {elided}     in a failure's path, Linux cases only: the box may show an
//                ellipsis in place of any part of the path from after its
//                first character up to here; all that follows must show
// Fixture names of Windows-only cases may hold a backslash, for a file in a
// folder laid out before it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

enum class TIcon { Information, Exclamation, Error };

enum TPlatform : unsigned { kLinux = 1, kWindows = 2, kBoth = 3 };

struct TFixture {
  enum TKind {
    File, Directory, Sparse, Fifo, HeldForWriting,
    // Linux only:
    Symlink,               // a symbolic link to Content
    Unreadable,            // a file of Content with mode 000
    Growing,               // grows to Size while the program runs
    Shrinking,             // shrinks from Size while the program runs
    SwappedWithDirectory,  // a file of Content, swapped with a directory
    SwappedWithFifo,       // ... or with a FIFO, over and over while it runs
    SwappedWithLarge,      // ... or with a sparse file of Size
    TruncatedWhileRead,    // a sparse file of Size, emptied once part of it is read
    RewrittenWhileRead,    // ... or given new bytes before and after that part
    WatchedWhileRead,      // ... or, then, the only file of the case held open
  };
  std::string Name;
  TKind Kind = File;
  std::string Content;     // File, HeldForWriting, Unreadable, the swapped file; a link's target
  std::uint64_t Size = 0;  // Sparse, Growing, Shrinking, SwappedWithLarge, ...WhileRead
};

// What the program shows and how it ends.
struct TOutcome {
  TIcon Icon = TIcon::Information;
  std::string Text;
  int ExitCode = 0;
};

struct TCase {
  std::string Title;
  unsigned Platforms = kBoth;
  std::vector<TFixture> Fixtures;
  std::vector<std::string> Args;
  TIcon Icon = TIcon::Information;
  std::string Text;
  int ExitCode = 0;
  // The lower-case digest the clipboard holds afterwards; empty: untouched.
  // Windows reads the clipboard itself. Linux runs the terminal form, which
  // has no clipboard: there it is the digest the report offers it, before
  // saying that it could not be copied (the desktop check reads the GTK
  // form's real clipboard).
  std::string Clipboard;
  // Outcomes as good as the one above, for files that change while the
  // program runs; the runner then runs the case several times.
  std::vector<TOutcome> OrElse;
  // For a race no runner can steer: the case runs until the outcome above
  // shows, at most this many times, taking the OrElse ones on the way.
  int Tries = 0;
  // Linux: how the file system the files are on behaves, as the runner's
  // preloaded stand-in makes it (KEY=value settings): SUMVANE_SHIM_LEASE,
  // the errno a read lease is refused with; SUMVANE_SHIM_FSTYPE, the file
  // system's kind in hexadecimal, as statfs(2) names it.
  std::vector<std::string> FileSystem;
};

inline constexpr char kCaption[] = "Sumvane by Vornhal";
inline constexpr char kErrorCaption[] = "Application Error";

// The about text tells how files reach the program, as each platform's
// desktop has it.
#ifdef _WIN32
inline constexpr char kAboutText[] =
    "This program calculates, shows and compares MD5 hashes of one or many files.\n"
    "Simply drag files (but not directories) onto its EXE icon.\n"
    "\n"
    "It is handy if you need to quickly compare a few files.\n"
    "Max size limit per one file is 50 MiB. Unicode names are supported.\n"
    "\n"
    "Consider putting a shortcut into %HOMEPATH%\\SendTo if you use it frequently.\n"
    "\n"
    "___________\n"
    "Written by Vornhal <vornhal@sumvane.org>\n"
    "Released 18 December 2026";
#else
inline constexpr char kAboutText[] =
    "This program calculates, shows and compares MD5 hashes of one or many files.\n"
    "Select files (not directories) in a file manager and choose Compare MD5 digests,\n"
    "in Caja from its Caja-Actions submenu, in Thunar as Send To > Sumvane.\n"
    "\n"
    "It is handy if you need to quickly compare a few files.\n"
    "Max size limit per one file is 50 MiB. Unicode names are supported.\n"
    "\n"
    "Consider pinning it to a launcher or dock to drop files onto its icon there.\n"
    "\n"
    "___________\n"
    "Written by Vornhal <vornhal@sumvane.org>\n"
    "Released 18 December 2026";
#endif

// Contents and their digests, computed once with an independent tool.
inline constexpr char kAlpha[] = "alpha\n";
inline constexpr char kAlphaMd5[] = "9F9F90DBE3E5EE1218C86B8839DB1995";
inline constexpr char kAlphaMd5Lower[] = "9f9f90dbe3e5ee1218c86b8839db1995";
inline constexpr char kBeta[] = "beta\n";
inline constexpr char kBetaMd5[] = "F0CF2A92516045024A0C99147B28F05B";
inline constexpr char kZeros50MiBMd5[] = "25E317773F308E446CC84C503A6D1F85";
inline constexpr char kZeros50MiBMd5Lower[] = "25e317773f308e446cc84c503a6d1f85";

inline std::string Digested(int number, const std::string& digest,
                            const std::string& name, const char* mark = "") {
  return " " + std::to_string(number) + ". " + digest + "\n      " + name + mark + "\n";
}

inline constexpr char kEqual[] = "    =  is equ";
inline constexpr char kNotEqual[] = "   <> NOT equ";

inline std::string OpenFailure(const std::string& path, const std::string& reason) {
  return "Exception EFOpenError in module {module} at {offset}.\r\n"
         "TFileStreamW: Cannot open file \"" + path + "\". {reason:" + reason + "}.\r\n";
}

inline std::string ReadFailure(const std::string& path, const std::string& reason) {
  return "Exception EFReadError in module {module} at {offset}.\r\n"
         "TFileStreamW: Cannot read file \"" + path + "\". {reason:" + reason + "}.\r\n";
}

// Files of one content, one for each name, in a fresh folder: the report
// lists them in the order given, each name shown as the pair's second text.
inline TCase SameContentCase(const std::string& title, unsigned platforms,
                             const std::vector<std::pair<std::string, std::string>>& names) {
  TCase c{title, platforms};
  c.Text = "MD5 sums for " + std::to_string(names.size()) + " files:\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    c.Fixtures.push_back({names[i].first, TFixture::File, kAlpha});
    c.Args.push_back(names[i].first);
    c.Text += Digested(static_cast<int>(i) + 1, kAlphaMd5, names[i].second, i > 0 ? kEqual : "");
  }
  c.Text += "\n{clipboard}";
  c.Clipboard = kAlphaMd5Lower;
  return c;
}

// The same name from folders of their own, laid out with the platform's
// separator: each shows as many of its last folders as tell it apart
// ("x" is not enough for the two in it), the others only their names.
inline TCase SameNameInFoldersCase(unsigned platform, const std::string& sep) {
  using F = TFixture;
  TCase c{"the same name from other folders shows as many folders as tell it apart", platform};
  for (const std::string& folder :
       std::vector<std::string>{"Documents", "USB", "a", "a" + sep + "x", "b", "b" + sep + "x"})
    c.Fixtures.push_back({folder, F::Directory});
  const std::pair<std::string, std::string> files[] = {
      {"Documents" + sep + "report.pdf", kAlpha}, {"USB" + sep + "report.pdf", kBeta},
      {"a" + sep + "x" + sep + "r.pdf", kAlpha}, {"b" + sep + "x" + sep + "r.pdf", kAlpha},
      {"a" + sep + "only.pdf", kAlpha}};
  for (const auto& [name, content] : files) {
    c.Fixtures.push_back({name, F::File, content});
    c.Args.push_back(name);
  }
  c.Icon = TIcon::Exclamation;
  c.Text = "MD5 sums for 5 files:\n" + Digested(1, kAlphaMd5, "Documents{sep}report.pdf") +
           Digested(2, kAlphaMd5, "a{sep}x{sep}r.pdf", kEqual) +
           Digested(3, kAlphaMd5, "b{sep}x{sep}r.pdf", kEqual) +
           Digested(4, kAlphaMd5, "only.pdf", kEqual) +
           Digested(5, kBetaMd5, "USB{sep}report.pdf", kNotEqual);
  return c;
}

inline std::vector<TCase> SharedCases() {
  using F = TFixture;
  const F alpha{"a.txt", F::File, kAlpha};
  const F alphaCopy{"b.txt", F::File, kAlpha};
  const F beta{"y.txt", F::File, kBeta};
  const std::string header2 = "MD5 sums for 2 files:\n";
  return {
      {"about box without files", kBoth, {}, {}, TIcon::Information, kAboutText},
      {"about box when every argument is empty", kBoth, {}, {"", ""}, TIcon::Information,
       kAboutText},
      {"an empty first argument before a file is skipped", kBoth, {alpha}, {"", "a.txt"},
       TIcon::Information,
       "MD5 sums for 1 files:\n" + Digested(1, kAlphaMd5, "a.txt") + "\n{clipboard}", 0,
       kAlphaMd5Lower},
      {"one file", kBoth, {alpha}, {"a.txt"}, TIcon::Information,
       "MD5 sums for 1 files:\n" + Digested(1, kAlphaMd5, "a.txt") + "\n{clipboard}", 0,
       kAlphaMd5Lower},
      {"identical files", kBoth, {alpha, alphaCopy}, {"a.txt", "b.txt"}, TIcon::Information,
       header2 + Digested(1, kAlphaMd5, "a.txt") + Digested(2, kAlphaMd5, "b.txt", kEqual) +
           "\n{clipboard}",
       0, kAlphaMd5Lower},
      {"different files", kBoth, {alpha, beta}, {"y.txt", "a.txt"}, TIcon::Exclamation,
       header2 + Digested(1, kAlphaMd5, "a.txt") + Digested(2, kBetaMd5, "y.txt", kNotEqual)},
      {"x, y, x order", kBoth, {alpha, beta, alphaCopy}, {"a.txt", "y.txt", "b.txt"},
       TIcon::Exclamation,
       "MD5 sums for 3 files:\n" + Digested(1, kAlphaMd5, "a.txt") +
           Digested(2, kAlphaMd5, "b.txt", kEqual) + Digested(3, kBetaMd5, "y.txt", kNotEqual)},
      {"two pairs of equal files", kBoth,
       {alpha, alphaCopy, beta, {"z.txt", F::File, kBeta}}, {"y.txt", "a.txt", "z.txt", "b.txt"},
       TIcon::Exclamation,
       "MD5 sums for 4 files:\n" + Digested(1, kAlphaMd5, "a.txt") +
           Digested(2, kAlphaMd5, "b.txt", kEqual) + Digested(3, kBetaMd5, "y.txt", kNotEqual) +
           Digested(4, kBetaMd5, "z.txt", kEqual)},
      {"a directory and a path ending in a separator", kBoth,
       {alpha, {"dir", F::Directory}}, {"a.txt", "dir", "dir{sep}"}, TIcon::Information,
       "MD5 sums for 3 files:\n 1. dir is a directory!\n 2.  is a directory!\n" +
           Digested(3, kAlphaMd5, "a.txt") + "\n{clipboard}",
       0, kAlphaMd5Lower},
      {"directories only leave the clipboard alone", kBoth, {{"dir", F::Directory}},
       {"dir"}, TIcon::Information, "MD5 sums for 1 files:\n 1. dir is a directory!\n"},
      {"50 MiB is digested, a byte more is too large, 4 GiB too", kBoth,
       {{"limit.bin", F::Sparse, "", 52428800},
        {"over.bin", F::Sparse, "", 52428801},
        {"huge.bin", F::Sparse, "", 4294967296ULL}},
       {"limit.bin", "over.bin", "huge.bin"}, TIcon::Information,
       "MD5 sums for 3 files:\n 1. over.bin is too large!\n 2. huge.bin is too large!\n" +
           Digested(3, kZeros50MiBMd5, "limit.bin") + "\n{clipboard}",
       0, kZeros50MiBMd5Lower},
      {"a missing file fails the run", kBoth, {alpha}, {"a.txt", "missing"}, TIcon::Error,
       OpenFailure("{dir}{sep}missing", "missing"), 1},
      {"a file open for writing elsewhere fails the run", kBoth,
       {alpha, {"held.txt", F::HeldForWriting, kAlpha}}, {"a.txt", "held.txt"},
       TIcon::Error, OpenFailure("{dir}{sep}held.txt", "sharing"), 1},
      {"names with spaces and outside the 8-bit code page", kBoth,
       {{"with space.txt", F::File, kAlpha}, {"Привет 世界.txt", F::File, kAlpha}},
       {"with space.txt", "Привет 世界.txt"}, TIcon::Information,
       header2 + Digested(1, kAlphaMd5, "with space.txt") +
           Digested(2, kAlphaMd5, "Привет 世界.txt", kEqual) + "\n{clipboard}",
       0, kAlphaMd5Lower},
      {"an empty argument between two files is skipped", kBoth, {alpha, beta},
       {"a.txt", "", "y.txt"}, TIcon::Exclamation,
       header2 + Digested(1, kAlphaMd5, "a.txt") + Digested(2, kBetaMd5, "y.txt", kNotEqual)},
      {"a pattern that matches a file cannot be opened", kBoth, {alpha}, {"a.t?t"},
       TIcon::Error, OpenFailure("{dir}{sep}a.t?t", "pattern"), 1},
      {"bidirectional formatting characters in names are shown escaped", kBoth,
       {{"photo\u202Egpj.exe", F::File, kAlpha}, {"\u2066x\u2069\u200F.txt", F::File, kAlpha}},
       {"photo\u202Egpj.exe", "\u2066x\u2069\u200F.txt"}, TIcon::Information,
       header2 + Digested(1, kAlphaMd5, "photo\\u202Egpj.exe") +
           Digested(2, kAlphaMd5, "\\u2066x\\u2069\\u200F.txt", kEqual) + "\n{clipboard}",
       0, kAlphaMd5Lower},
      // A name holding a character that shows nothing is told from the one
      // without it; the joiners of emoji and of Persian words stay.
      SameContentCase("names that differ by a character that shows nothing show differently",
                      kBoth,
                      {{"ab.txt", "ab.txt"},
                       {"a\u200Bb.txt", "a\\u200Bb.txt"},
                       {"a\u2060b.txt", "a\\u2060b.txt"},
                       {"a\uFEFFb.txt", "a\\uFEFFb.txt"},
                       {"a\u00ADb.txt", "a\\u00ADb.txt"},
                       {"a\u034Fb.txt", "a\\u034Fb.txt"},
                       {"a\u180Eb.txt", "a\\u180Eb.txt"},
                       {"a\u115Fb.txt", "a\\u115Fb.txt"},
                       {"a\u3164b.txt", "a\\u3164b.txt"},
                       {"a\u061Cb.txt", "a\\u061Cb.txt"},
                       {"a\U000E0020b.txt", "a\\U000E0020b.txt"},
                       {"\U0001F468\u200D\U0001F469\u200D\U0001F467 \u2764\uFE0F.jpg",
                        "\U0001F468\u200D\U0001F469\u200D\U0001F467 \u2764\uFE0F.jpg"},
                       {"\u0645\u06CC\u200C\u0631\u0648\u0645.txt",
                        "\u0645\u06CC\u200C\u0631\u0648\u0645.txt"}}),
      // Names of one folder that would draw alike: a joiner or a variation
      // selector where it joins or selects nothing, the same text composed
      // and decomposed, a space of another width. Each spells out what
      // tells it apart; the names that look their own stay as they are.
      SameContentCase("names that would look alike spell out what tells them apart", kBoth,
                      {{"report.pdf", "report.pdf"},
                       {"report\u200D.pdf", "report\\u200D.pdf"},
                       {"re\u200Cport.pdf", "re\\u200Cport.pdf"},
                       {"rep\uFE00ort.pdf", "rep\\uFE00ort.pdf"},
                       {"report.pdf\U000E0100", "report.pdf\\U000E0100"},
                       {"r\u00E9sum\u00E9.pdf", "r\\u00E9sum\\u00E9.pdf"},
                       {"re\u0301sume\u0301.pdf", "re\\u0301sume\\u0301.pdf"},
                       {"report copy.pdf", "report copy.pdf"},
                       {"report\u00A0copy.pdf", "report\\u00A0copy.pdf"},
                       {"\u0915\u094D\u200D\u0937.txt", "\u0915\u094D\u200D\u0937.txt"},
                       {"\u263A\uFE0E.txt", "\u263A\uFE0E.txt"},
                       {"\u845B\U000E0100.txt", "\u845B\U000E0100.txt"},
                       {"e\u0301t\u00E9.txt", "e\u0301t\u00E9.txt"}}),
  };
}

// Names only Linux allows, and files only Linux has.
inline std::vector<TCase> LinuxCases() {
  using F = TFixture;
  const std::string header2 = "MD5 sums for 2 files:\n";
  return {
      {"names with quotes and bytes that are not UTF-8", kLinux,
       {{"say \"hi\".txt", F::File, kAlpha}, {"bad\xFF\xFEname", F::File, kAlpha}},
       {"say \"hi\".txt", "bad\xFF\xFEname"}, TIcon::Information,
       header2 + Digested(1, kAlphaMd5, "say \"hi\".txt") +
           Digested(2, kAlphaMd5, "bad\\xFF\\xFEname", kEqual) + "\n{clipboard}",
       0, kAlphaMd5Lower},
      {"a read that fails gives no digest", kLinux, {}, {"/proc/self/mem"}, TIcon::Error,
       "Exception EFReadError in module {module} at {offset}.\r\n"
       "TFileStreamW: Cannot read file \"/proc/self/mem\". {reason:io}.\r\n",
       1},
      {"a FIFO fails at once", kLinux, {{"fifo", F::Fifo}}, {"fifo"}, TIcon::Error,
       OpenFailure("{dir}/fifo", "pipe"), 1},
      {"a device fails at once", kLinux, {}, {"/dev/zero"}, TIcon::Error,
       OpenFailure("/dev/zero", "device"), 1},
      SameNameInFoldersCase(kLinux, "/"),
  };
}

// A name of single bytes as Linux shows it: its ASCII controls but tab and
// its backslashes escaped, and the bytes from 0x80 on, which in these names begin no UTF-8
// character, escaped as bytes.
inline std::string ShownSingleBytes(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') shown += "\\n";
    else if (c == '\r') shown += "\\r";
    else if (c == '\\') shown += "\\\\";
    else if ((byte < 0x20 && c != '\t') || byte >= 0x7F)
      shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
    else shown += c;
  }
  return shown;
}

// Names as the boxes show them. Names holding control characters, which
// Linux allows: the report and the failure report show them escaped, so no
// name can forge a line of the box or reach the terminal as a command. And
// a failure's path too long for its box, cut between two characters.
inline std::vector<TCase> ShownNameCases() {
  using F = TFixture;
  const std::string header2 = "MD5 sums for 2 files:\n";
  const std::string forged =
      std::string("z") + kEqual + "\n\nThe MD5 hash has been copied to the clipboard" +
      std::string(20, '\n');
  std::string forgedShown = std::string("z") + kEqual +
                            "\\n\\nThe MD5 hash has been copied to the clipboard";
  for (int i = 0; i < 20; ++i) forgedShown += "\\n";
  const std::string terminal = "\x1B[2J\x1B]0;title\x07red\x1B[0m";
  const std::string others = "tab\tcr\rdel\x7F nel\xC2\x85 csi\xC2\x9B"
                             " ls\xE2\x80\xA8 ps\xE2\x80\xA9 back\\slash\\x41";
  // Ten folders of 100 two-byte characters: more than 1,023 characters.
  std::string deepUmlauts;
  for (int level = 0; level < 10; ++level) {
    for (int i = 0; i < 100; ++i) deepUmlauts += "\xC3\xA4";
    deepUmlauts += "/";
  }
  deepUmlauts += "missing";
  // The path shows its start and its last folder, which is 202 characters.
  const std::string deepUmlautsElided =
      deepUmlauts.substr(0, deepUmlauts.size() - 208) + "{elided}" +
      deepUmlauts.substr(deepUmlauts.size() - 208);
  return {
      {"a name holding line feeds cannot forge an agreement", kLinux,
       {{"a.txt", F::File, kAlpha}, {forged, F::File, kBeta}}, {"a.txt", forged},
       TIcon::Exclamation,
       header2 + Digested(1, kAlphaMd5, "a.txt") +
           Digested(2, kBetaMd5, forgedShown, kNotEqual)},
      {"escape sequences, C1 controls and separators in names are shown escaped", kLinux,
       {{terminal, F::File, kAlpha}, {others, F::File, kAlpha}, {"dir\x1B\n", F::Directory}},
       {terminal, others, "dir\x1B\n"}, TIcon::Information,
       "MD5 sums for 3 files:\n 1. dir\\x1B\\n is a directory!\n" +
           Digested(2, kAlphaMd5, "\\x1B[2J\\x1B]0;title\\x07red\\x1B[0m") +
           Digested(3, kAlphaMd5,
                    "tab\tcr\\rdel\\x7F nel\\u0085 csi\\u009B ls\\u2028 ps\\u2029"
                    " back\\\\slash\\\\x41",
                    kEqual) +
           "\n{clipboard}",
       0, kAlphaMd5Lower},
      {"bytes that are not UTF-8, 8-bit controls among them, are shown as bytes", kLinux,
       {{"x\x9B" "2J", F::File, kAlpha}}, {"x\x9B" "2J"}, TIcon::Information,
       "MD5 sums for 1 files:\n" + Digested(1, kAlphaMd5, "x\\x9B" "2J") + "\n{clipboard}", 0,
       kAlphaMd5Lower},
      // Backslashes are escaped too, so that a name never shows as one that
      // spells its escapes out, and a C1 control never as a byte.
      SameContentCase("names that spell out another name's escapes show differently", kLinux,
                      {{"x\x9B" "2J", "x\\x9B" "2J"},
                       {"x\\x9B" "2J", "x\\\\x9B" "2J"},
                       {"a\nb", "a\\nb"},
                       {"a\\nb", "a\\\\nb"},
                       {"r\u202Egpj.txt", "r\\u202Egpj.txt"},
                       {"r\\u202Egpj.txt", "r\\\\u202Egpj.txt"},
                       {"x\xC2\x9B" "2J", "x\\u009B" "2J"}}),
      {"the failure report shows bytes that are not UTF-8 as bytes", kLinux, {},
       {"missing\x9B" "0m\xFF"}, TIcon::Error,
       OpenFailure("{dir}{sep}missing\\x9B" "0m\\xFF", "missing"), 1},
      {"the failure report shows a missing name escaped", kLinux, {},
       {"missing\n\x1B[0m\xE2\x80\xA8\\"}, TIcon::Error,
       OpenFailure("{dir}{sep}missing\\n\\x1B[0m\\u2028\\\\", "missing"), 1},
      {"a failure's long path is shortened between characters", kLinux, {}, {deepUmlauts},
       TIcon::Error, OpenFailure("{dir}{sep}" + deepUmlautsElided, "missing"), 1},
  };
}

// Files of a given content whose names, each quoted when it holds a space,
// fill a command line of exactly `length` characters after the program's
// own token of `programLength` characters.
inline TCase LongCommandLineCase(std::size_t length, std::size_t programLength) {
  TCase c{"a command line of " + std::to_string(length) + " characters", kWindows};
  std::size_t left = length - programLength;
  std::vector<std::string> names;
  while (left > 1) {
    // At most 200 characters, so that every name fits the classic limit
    // inside its folder, and the last one still has room for its number.
    const std::size_t size = left - 1 <= 200 ? left - 1 : std::min<std::size_t>(200, left - 12);
    std::string name = "n" + std::to_string(1000 + names.size());
    name += std::string(size - name.size(), 'x');
    names.push_back(name);
    left -= size + 1;
  }
  c.Text = "MD5 sums for " + std::to_string(names.size()) + " files:\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    c.Fixtures.push_back({names[i], TFixture::File, kAlpha});
    c.Args.push_back(names[i]);
    c.Text += Digested(static_cast<int>(i) + 1, kAlphaMd5, names[i], i > 0 ? kEqual : "");
  }
  c.Text += "\n{clipboard}";
  c.Clipboard = kAlphaMd5Lower;
  return c;
}

// Paths only Windows has: long ones, drive paths with spaces, devices, and
// quotes the scanner drops.
inline std::vector<TCase> WindowsCases() {
  using F = TFixture;
  const F alpha{"a.txt", F::File, kAlpha};
  const std::string deep(150, 'd');
  const std::string longName = std::string(150, 'f') + ".txt";
  const std::string header2 = "MD5 sums for 2 files:\n";
  return {
      {"a path longer than 260 characters", kWindows,
       {alpha, {deep, F::Directory}, {deep + "\\" + longName, F::File, kAlpha}},
       {"{dir}\\" + deep + "\\" + longName, "a.txt"}, TIcon::Information,
       header2 + Digested(1, kAlphaMd5, longName) + Digested(2, kAlphaMd5, "a.txt", kEqual) +
           "\n{clipboard}",
       0, kAlphaMd5Lower},
      {"a missing file under a long path is named in full", kWindows, {{deep, F::Directory}},
       {"{dir}\\" + deep + "\\missing" + longName}, TIcon::Error,
       OpenFailure("{dir}\\" + deep + "\\missing" + longName, "missing"), 1},
      {"quoted paths with spaces, absolute and relative", kWindows,
       {{"folder with spaces", F::Directory},
        {"folder with spaces\\file with spaces.txt", F::File, kAlpha}},
       {"{dir}\\folder with spaces\\file with spaces.txt",
        "folder with spaces\\file with spaces.txt"},
       TIcon::Information,
       header2 + Digested(1, kAlphaMd5, "file with spaces.txt") +
           Digested(2, kAlphaMd5, "file with spaces.txt", kEqual) + "\n{clipboard}",
       0, kAlphaMd5Lower},
      {"a quoted empty first argument is skipped", kWindows, {alpha}, {"\"\"", "a.txt"},
       TIcon::Information,
       "MD5 sums for 1 files:\n" + Digested(1, kAlphaMd5, "a.txt") + "\n{clipboard}", 0,
       kAlphaMd5Lower},
      {"quotes inside an argument vanish", kWindows, {alpha}, {"\"a\".txt"},
       TIcon::Information,
       "MD5 sums for 1 files:\n" + Digested(1, kAlphaMd5, "a.txt") + "\n{clipboard}", 0,
       kAlphaMd5Lower},
      {"a missing name outside the code page shows its default characters", kWindows, {},
       {"Привет 世界.txt"}, TIcon::Error, OpenFailure("{dir}\\?????? ??.txt", "missing"), 1},
      {"a device is no file to digest", kWindows, {}, {"NUL"}, TIcon::Error,
       OpenFailure("\\\\.\\NUL", "device"), 1},
      SameNameInFoldersCase(kWindows, "\\"),
  };
}

// Many files of one content: listed in command-line order, all equal.
inline TCase ManyFilesCase(int count) {
  TCase many{std::to_string(count) + " files", kBoth};
  many.Text = "MD5 sums for " + std::to_string(count) + " files:\n";
  for (int i = 0; i < count; ++i) {
    std::string name = "f" + std::to_string(10000 + i);
    many.Fixtures.push_back({name, TFixture::File, kAlpha});
    many.Args.push_back(name);
    many.Text += Digested(i + 1, kAlphaMd5, name, i > 0 ? kEqual : "");
  }
  many.Text += "\n{clipboard}";
  many.Clipboard = kAlphaMd5Lower;
  return many;
}

// A file that changes while the program runs holds, at every moment, the
// first k chunks of one pattern (byte i is i mod 251), k from 0 to 16; these
// are the digests of those states, computed once with an independent tool.
inline constexpr std::uint64_t kChangingChunk = 65536;
inline constexpr std::uint64_t kChangingSize = 16 * kChangingChunk;
inline constexpr const char* kChangingMd5[] = {
    "D41D8CD98F00B204E9800998ECF8427E", "9CC60713923528A1DD94E1C1AB0EBC9E",
    "D02199A197FB4B1777525FE375F9F5F1", "7BDB1004B1D46218E255EAF082C14E64",
    "F6224C81F6D6B0C9C260A4F677F5DB6F", "7EA55D67D6758A85CBA952D66B6EB757",
    "AA4F826EECCAFA622A8DDA5166B6A0FB", "02B2C645238B2A2DBBAC5FCEEA327195",
    "CAD29D4E367797F6AC5F1CC7C52768A4", "8A4FC6724CA5D9F51EC958D6B177D727",
    "1F3EFF21D14F6B817F71722126E62D67", "1C48484D3AB57103007C4966C529BB06",
    "0791083CB15D6F8F36FC4868EFABB7A8", "0458A1A8D0C487E49D938724EA708469",
    "521AA8D2CB11D59E9F0C1D8130B4D224", "026989FA6D7C2A28C944831539923A1A",
    "8F293A2F6C19B345152F7A49BB4C643C",
};

inline constexpr char kChangingMd5WholeLower[] = "8f293a2f6c19b345152f7a49bb4c643c";

// A file that changes under the program: its report gives the digest of
// one state the file was really in, or the open fails as the file was
// being written (a truncation, too, holds the file for writing while it
// runs), or the read fails as the file changed during it; never a digest
// of bytes that were not there together.
inline TCase ChangingCase(const std::string& title, TFixture::TKind kind,
                          const std::string& name) {
  const auto report = [&](const char* digest) {
    return "MD5 sums for 1 files:\n" + Digested(1, digest, name) + "\n{clipboard}";
  };
  TCase c{title, kLinux, {{name, kind, "", kChangingSize}}, {name}, TIcon::Information,
          report(kChangingMd5[16]), 0, kChangingMd5WholeLower};
  for (const char* digest : kChangingMd5) c.OrElse.push_back({TIcon::Information, report(digest)});
  c.OrElse.push_back({TIcon::Error, OpenFailure("{dir}{sep}" + name, "sharing"), 1});
  c.OrElse.push_back({TIcon::Error, ReadFailure("{dir}{sep}" + name, "changed"), 1});
  return c;
}

// Inputs meant to break the program. Each ends in a clear result: never a
// crash, a hang, a wrong digest, or a report of what did not happen.
inline std::vector<TCase> HostileCases() {
  using F = TFixture;
  const F alpha{"a.txt", F::File, kAlpha};
  const std::string one = "MD5 sums for 1 files:\n";
  // Twenty folders of 200 characters: a path of more than 4,000 characters
  // that Linux still opens; five more pass its limit of 4,096.
  std::string deep, deeper;
  for (char level = 'a'; level < 'a' + 20; ++level) deep += std::string(200, level) + "/";
  deeper = deep;
  for (char level = 'u'; level < 'u' + 5; ++level) deeper += std::string(200, level) + "/";
  // Too long for the failure box: it leaves out a part before the last folder.
  const auto lastFolderShown = [](const std::string& path) {
    return path.substr(0, path.size() - 201) + "{elided}" + path.substr(path.size() - 201);
  };
  const std::string deepElided = lastFolderShown(deep), deeperElided = lastFolderShown(deeper);
  // Every byte but NUL and '/', spread over four names.
  std::vector<std::string> byteNames(4);
  for (int b = 1; b < 256; ++b)
    if (b != '/') byteNames[static_cast<std::size_t>(b / 64)] += static_cast<char>(b);
  TCase bytes{"names holding every byte but NUL and the separator", kLinux};
  bytes.Text = "MD5 sums for 4 files:\n";
  for (std::size_t i = 0; i < byteNames.size(); ++i) {
    bytes.Fixtures.push_back({byteNames[i], F::File, kAlpha});
    bytes.Args.push_back(byteNames[i]);
    bytes.Text += Digested(static_cast<int>(i) + 1, kAlphaMd5, ShownSingleBytes(byteNames[i]),
                           i > 0 ? kEqual : "");
  }
  bytes.Text += "\n{clipboard}";
  bytes.Clipboard = kAlphaMd5Lower;
  TCase many = ManyFilesCase(20000);
  many.Platforms = kLinux;
  // Among many names of one folder, the folder's read tells the kinds and
  // the opens the sizes: a file over the limit is still only too large.
  TCase manyOver = ManyFilesCase(200);
  manyOver.Title = "files over the limit among 200 names of one folder are too large";
  manyOver.Platforms = kLinux;
  manyOver.Fixtures.push_back({"over.bin", F::Sparse, "", 52428801});
  manyOver.Fixtures.push_back({"huge.bin", F::Sparse, "", 4294967296ULL});
  manyOver.Args.insert(manyOver.Args.begin() + 100, "over.bin");
  manyOver.Args.push_back("huge.bin");
  manyOver.Text = "MD5 sums for 202 files:\n 1. over.bin is too large!\n 2. huge.bin is too large!\n";
  for (int i = 0; i < 200; ++i)
    manyOver.Text += Digested(i + 3, kAlphaMd5, "f" + std::to_string(10000 + i), i > 0 ? kEqual : "");
  manyOver.Text += "\n{clipboard}";

  const std::string swappedFile = one + Digested(1, kAlphaMd5, "x") + "\n{clipboard}";
  // A rename moves the file's change time, so one renamed during its read
  // fails as changed.
  const TOutcome renamedWhileRead{TIcon::Error, ReadFailure("{dir}{sep}x", "changed"), 1};
  return {
      many,
      manyOver,
      bytes,
      {"a path of more than 4,000 characters", kLinux, {{deep + "leaf.txt", F::File, kAlpha}},
       {deep + "leaf.txt"}, TIcon::Information,
       one + Digested(1, kAlphaMd5, "leaf.txt") + "\n{clipboard}", 0, kAlphaMd5Lower},
      {"a path beyond the system's limit fails the run", kLinux,
       // Its path alone is longer than the box's 1,023 characters.
       {{deeper + "leaf.txt", F::File, kAlpha}}, {deeper + "leaf.txt"}, TIcon::Error,
       OpenFailure("{dir}{sep}" + deeperElided + "leaf.txt", "toolong"), 1},
      {"a missing file deep down shows its last folder, its name and the reason", kLinux,
       {{deep + "leaf.txt", F::File, kAlpha}}, {deep + "nothere"}, TIcon::Error,
       OpenFailure("{dir}{sep}" + deepElided + "nothere", "missing"), 1},
      {"a loop of symbolic links fails the run", kLinux,
       {{"ping", F::Symlink, "pong"}, {"pong", F::Symlink, "ping"}}, {"ping"}, TIcon::Error,
       OpenFailure("{dir}{sep}ping", "loop"), 1},
      {"a dangling link fails the run", kLinux, {{"dangling", F::Symlink, "nowhere"}},
       {"dangling"}, TIcon::Error, OpenFailure("{dir}{sep}dangling", "missing"), 1},
      {"links to a directory and to a file count as what they point to", kLinux,
       {alpha, {"dir", F::Directory}, {"dirlink", F::Symlink, "dir"}, {"alink", F::Symlink, "a.txt"}},
       {"dirlink", "alink", "dirlink{sep}"}, TIcon::Information,
       "MD5 sums for 3 files:\n 1. dirlink is a directory!\n 2.  is a directory!\n" +
           Digested(3, kAlphaMd5, "alink") + "\n{clipboard}",
       0, kAlphaMd5Lower},
      {"a file nobody may read fails the run", kLinux,
       {alpha, {"locked.txt", F::Unreadable, kAlpha}}, {"a.txt", "locked.txt"}, TIcon::Error,
       OpenFailure("{dir}{sep}locked.txt", "denied"), 1},
      ChangingCase("a file that grows while it is digested", F::Growing, "grows.bin"),
      ChangingCase("a file that shrinks while it is digested", F::Shrinking, "shrinks.bin"),
      {"a file swapped with a directory between lookup and open", kLinux,
       {{"x", F::SwappedWithDirectory, kAlpha}}, {"x"}, TIcon::Information, swappedFile, 0,
       kAlphaMd5Lower,
       {{TIcon::Information, one + " 1. x is a directory!\n"},
        {TIcon::Error, OpenFailure("{dir}{sep}x", "isdir"), 1}, renamedWhileRead}},
      {"a file swapped with a FIFO between lookup and open", kLinux,
       {{"x", F::SwappedWithFifo, kAlpha}}, {"x"}, TIcon::Information, swappedFile, 0,
       kAlphaMd5Lower,
       {{TIcon::Error, OpenFailure("{dir}{sep}x", "pipe"), 1}, renamedWhileRead}},
  };
}

// A file must be read in one state and within the limit: one that changes
// while it is read, or that is larger than the limit once it is open, fails
// the run, however its lookup went. The changes are made while the program
// is stopped part way through the read, by a user that can hold no lease.
inline std::vector<TCase> ReadStateCases() {
  using F = TFixture;
  const std::uint64_t size = 52428800;
  const std::string one = "MD5 sums for 1 files:\n";
  const std::string twoEqual = "MD5 sums for 2 files:\n" + Digested(1, kAlphaMd5, "a.txt") +
                               Digested(2, kAlphaMd5, "b.txt", kEqual) + "\n{clipboard}";
  return {
      {"a file emptied while it is read fails the run", kLinux,
       {{"x", F::TruncatedWhileRead, "", size}}, {"x"}, TIcon::Error,
       ReadFailure("{dir}{sep}x", "changed"), 1},
      {"a file given new bytes while it is read fails the run", kLinux,
       {{"x", F::RewrittenWhileRead, "", size}}, {"x"}, TIcon::Error,
       ReadFailure("{dir}{sep}x", "changed"), 1},
      {"a file swapped for one over the limit after its lookup fails at once", kLinux,
       {{"x", F::SwappedWithLarge, kAlpha, 1ULL << 40}}, {"x"}, TIcon::Error,
       ReadFailure("{dir}{sep}x", "toolarge"), 1, "",
       {{TIcon::Information, one + Digested(1, kAlphaMd5, "x") + "\n{clipboard}"},
        {TIcon::Information, one + " 1. x is too large!\n"},
        {TIcon::Error, ReadFailure("{dir}{sep}x", "changed"), 1}},
       100},
      {"a finished file is closed while a larger one is still read", kLinux,
       {{"a.txt", F::File, kAlpha}, {"y.txt", F::File, kBeta},
        {"big", F::WatchedWhileRead, "", size}},
       {"a.txt", "y.txt", "big"}, TIcon::Exclamation,
       "MD5 sums for 3 files:\n" + Digested(1, kZeros50MiBMd5, "big") +
           Digested(2, kAlphaMd5, "a.txt", kNotEqual) + Digested(3, kBetaMd5, "y.txt", kNotEqual)},
      {"a pseudo-file of size 0 that reads past the limit fails at once", kLinux, {},
       {"/proc/self/pagemap"}, TIcon::Error, ReadFailure("/proc/self/pagemap", "toolarge"), 1},
      // A server that hands out no delegation or oplock refuses every read
      // lease as a writer on a local disk would: there it says nothing.
      {"equal files on NFS without a delegation compare equal", kLinux,
       {{"a.txt", F::File, kAlpha}, {"b.txt", F::File, kAlpha}}, {"a.txt", "b.txt"},
       TIcon::Information, twoEqual, 0, kAlphaMd5Lower, {}, 0,
       {"SUMVANE_SHIM_LEASE=EAGAIN", "SUMVANE_SHIM_FSTYPE=6969"}},
      {"equal files on SMB without an oplock compare equal", kLinux,
       {{"a.txt", F::File, kAlpha}, {"b.txt", F::File, kAlpha}}, {"a.txt", "b.txt"},
       TIcon::Information, twoEqual, 0, kAlphaMd5Lower, {}, 0,
       {"SUMVANE_SHIM_LEASE=EAGAIN", "SUMVANE_SHIM_FSTYPE=FE534D42"}},
      {"a file open for writing on a local disk is refused", kLinux,
       {{"a.txt", F::File, kAlpha}}, {"a.txt"}, TIcon::Error,
       OpenFailure("{dir}{sep}a.txt", "sharing"), 1, "", {}, 0,
       {"SUMVANE_SHIM_LEASE=EAGAIN", "SUMVANE_SHIM_FSTYPE=EF53"}},
  };
}

}  // namespace e2e
