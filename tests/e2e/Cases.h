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
// Fixture names of Windows-only cases may hold "\\" for a file in a folder
// laid out before it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

enum class TIcon { Information, Exclamation, Error };

enum TPlatform : unsigned { kLinux = 1, kWindows = 2, kBoth = 3 };

struct TFixture {
  enum TKind { File, Directory, Sparse, Fifo, HeldForWriting };
  std::string Name;
  TKind Kind = File;
  std::string Content;     // File and HeldForWriting
  std::uint64_t Size = 0;  // Sparse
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
  std::string Clipboard;
};

inline constexpr char kCaption[] = "Sumvane by Vornhal";
inline constexpr char kErrorCaption[] = "Application Error";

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

inline std::vector<TCase> SharedCases() {
  using F = TFixture;
  const F alpha{"a.txt", F::File, kAlpha};
  const F alphaCopy{"b.txt", F::File, kAlpha};
  const F beta{"y.txt", F::File, kBeta};
  const std::string header2 = "MD5 sums for 2 files:\n";
  return {
      {"about box without files", kBoth, {}, {}, TIcon::Information, kAboutText},
      {"about box when the first argument is empty", kBoth, {alpha}, {"", "a.txt"},
       TIcon::Information, kAboutText},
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
      {"arguments after an empty one are ignored", kBoth, {alpha, beta},
       {"a.txt", "", "y.txt"}, TIcon::Information,
       "MD5 sums for 1 files:\n" + Digested(1, kAlphaMd5, "a.txt") + "\n{clipboard}", 0,
       kAlphaMd5Lower},
      {"a pattern that matches a file cannot be opened", kBoth, {alpha}, {"a.t?t"},
       TIcon::Error, OpenFailure("{dir}{sep}a.t?t", "pattern"), 1},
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
           Digested(2, kAlphaMd5, "bad\xFF\xFEname", kEqual) + "\n{clipboard}",
       0, kAlphaMd5Lower},
      {"a read that fails gives no digest", kLinux, {}, {"/proc/self/mem"}, TIcon::Error,
       "Exception EFReadError in module {module} at {offset}.\r\n"
       "TFileStreamW: Cannot read file \"/proc/self/mem\". {reason:io}.\r\n",
       1},
      {"a FIFO fails at once", kLinux, {{"fifo", F::Fifo}}, {"fifo"}, TIcon::Error,
       OpenFailure("{dir}/fifo", "pipe"), 1},
      {"a device fails at once", kLinux, {}, {"/dev/zero"}, TIcon::Error,
       OpenFailure("/dev/zero", "device"), 1},
  };
}

// What the placeholders stand for on Windows. A reason is the system's
// text for its code, as FormatMessageA gives it where the tests run (Wine's
// texts differ from Windows's); codes with bit 29 set are the program's own,
// and their texts stand here.
struct TWindowsReason {
  const char* Key;
  unsigned long Code;
  const char* OwnText;  // for the program's own codes
};
inline constexpr char kWindowsSep[] = "\\";
inline constexpr char kWindowsModule[] = "sumvane.exe";
inline constexpr char kWindowsClipboard[] = "The MD5 hash has been copied to the clipboard";
inline constexpr TWindowsReason kWindowsReasons[] = {
    {"missing", 2, nullptr},    // ERROR_FILE_NOT_FOUND
    {"sharing", 32, nullptr},   // ERROR_SHARING_VIOLATION
    {"pattern", 123, nullptr},  // ERROR_INVALID_NAME
    {"device", 0x20000003, "The file is a device, not a regular file"},
};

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
      {"a quoted empty first argument shows the about box", kWindows, {alpha},
       {"\"\"", "a.txt"}, TIcon::Information, kAboutText},
      {"quotes inside an argument vanish", kWindows, {alpha}, {"\"a\".txt"},
       TIcon::Information,
       "MD5 sums for 1 files:\n" + Digested(1, kAlphaMd5, "a.txt") + "\n{clipboard}", 0,
       kAlphaMd5Lower},
      {"a missing name outside the code page shows its default characters", kWindows, {},
       {"Привет 世界.txt"}, TIcon::Error, OpenFailure("{dir}\\?????? ??.txt", "missing"), 1},
      {"a device is no file to digest", kWindows, {}, {"NUL"}, TIcon::Error,
       OpenFailure("\\\\.\\NUL", "device"), 1},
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

}  // namespace e2e
