// Name routines with the platform's separators, and lookups of real paths.
#include <gtest/gtest.h>

#include "driver/Lookup.h"
#include "platform/FileNames.h"
#include "support/TempDir.h"

namespace {

// Checks the path-splitting routines on a table of spellings, then the lookups on real files in a
// temporary directory. The table is filtered by the platform the tests run on, while the lookup
// tests build their paths with that platform's separator.
TEST(NameRoutines, UseThePlatformsSeparators) {
  // The values are bits, so kBoth (3) passes the mask test below on either platform.
  enum : unsigned { kLinux = 1, kWindows = 2, kBoth = 3 };
  struct TCase {
    const char16_t* Path;
    const char16_t* Stripped;
    const char16_t* Name;
    unsigned Platforms;
  };
  // Stripping takes off a single separator, so "dir//" becomes "dir/". The name is whatever
  // follows the last separator, and is empty when the path ends in one.
  const TCase cases[] = {
      {u"", u"", u"", kBoth},
      {u"a.txt", u"a.txt", u"a.txt", kBoth},
      {u"dir/a.txt", u"dir/a.txt", u"a.txt", kLinux},
      {u"/abs/dir/", u"/abs/dir", u"", kLinux},
      {u"dir//", u"dir/", u"", kLinux},
      {u"C:\\x\\a.txt", u"C:\\x\\a.txt", u"C:\\x\\a.txt", kLinux},  // plain characters here
      {u"a:b", u"a:b", u"a:b", kLinux},
      {u"C:\\dir\\a.txt", u"C:\\dir\\a.txt", u"a.txt", kWindows},
      {u"C:\\dir\\", u"C:\\dir", u"", kWindows},
      {u"dir\\\\", u"dir\\", u"", kWindows},
      {u"C:a.txt", u"C:a.txt", u"a.txt", kWindows},
      {u"\\\\server\\share\\b.bin", u"\\\\server\\share\\b.bin", u"b.bin", kWindows},
      {u"dir/a.txt", u"dir/a.txt", u"dir/a.txt", kWindows},  // the shell never passes '/'
  };
  const unsigned platform = kOnWindows ? kWindows : kLinux;
  for (const TCase& c : cases) {
    if ((c.Platforms & platform) == 0) continue;
    EXPECT_EQ(StripTrailingSlashW(c.Path), c.Stripped);
    EXPECT_EQ(os::ExtractFileName(std::u16string(c.Path)), c.Name);
  }
  EXPECT_EQ(os::ExtractFileName(std::string(kOnWindows ? "C:\\dir\\b" : "/dir/b")), "b");
}

TEST(Lookups, TellDirectoriesSizesAndMissingPaths) {
  TTempDir dir;
  dir.WriteFile("five", "12345");
  dir.MakeDir("sub");
  // This size needs more than 32 bits, and its low 32 bits are 5. Plain truncation would report 5,
  // so the check below expects the size capped at 0xFFFFFFFF instead.
  dir.SparseFile("big", 0x100000005ULL);
  EXPECT_FALSE(PathFactsW(dir.Wide("five")).IsDirectory);
  EXPECT_EQ(PathFactsW(dir.Wide("five")).Size, 5u);
  EXPECT_TRUE(PathFactsW(dir.Wide("sub")).IsDirectory);
  EXPECT_TRUE(PathFactsW(dir.Wide(std::string("sub") + kSeparator)).IsDirectory);
  EXPECT_EQ(PathFactsW(dir.Wide("big")).Size, 0xFFFFFFFFu);
  os::WIN32_FIND_DATAW data;
  EXPECT_FALSE(FindDataW(dir.Wide("missing"), data));
  // A missing path yields size 0 rather than an exception; FindDataW's result is what reports the
  // absence.
  EXPECT_EQ(PathFactsW(dir.Wide("missing")).Size, 0u);
}

TEST(Lookups, APatternFindsAMatchInItsLastComponent) {
  TTempDir dir;
  dir.WriteFile("only.txt", "abc");
  dir.MakeDir("subdir");
  // Here * stands for "ly" and ? for "x", so the pattern finds only.txt and its 3 bytes.
  EXPECT_EQ(PathFactsW(dir.Wide("on*.t?t")).Size, 3u);
  EXPECT_TRUE(PathFactsW(dir.Wide("subd*")).IsDirectory);
  EXPECT_FALSE(PathFactsW(dir.Wide("nomatch*")).IsDirectory);
  EXPECT_EQ(PathFactsW(dir.Wide("nomatch*")).Size, 0u);
}

}  // namespace
