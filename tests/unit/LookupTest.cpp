// Name routines with the platform's separators, and lookups of real paths.
#include <gtest/gtest.h>

#include "driver/Lookup.h"
#include "platform/FileNames.h"
#include "support/TempDir.h"

namespace {

TEST(NameRoutines, UseThePlatformsSeparators) {
  struct TCase {
    const char16_t* Path;
    const char16_t* Stripped;
    const char16_t* Name;
  };
  const TCase cases[] = {
      {u"", u"", u""},
      {u"a.txt", u"a.txt", u"a.txt"},
      {u"dir/a.txt", u"dir/a.txt", u"a.txt"},
      {u"/abs/dir/", u"/abs/dir", u""},
      {u"dir//", u"dir/", u""},
      {u"C:\\x\\a.txt", u"C:\\x\\a.txt", u"C:\\x\\a.txt"},  // Windows delimiters are plain here
      {u"a:b", u"a:b", u"a:b"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(StripTrailingSlashW(c.Path), c.Stripped);
    EXPECT_EQ(os::ExtractFileName(std::u16string(c.Path)), c.Name);
  }
}

TEST(Lookups, TellDirectoriesSizesAndMissingPaths) {
  TTempDir dir;
  dir.WriteFile("five", "12345");
  dir.MakeDir("sub");
  dir.SparseFile("big", 0x100000005ULL);
  EXPECT_FALSE(IsDirectoryW(dir.Wide("five")));
  EXPECT_EQ(FileSizeW(dir.Wide("five")), 5u);
  EXPECT_TRUE(IsDirectoryW(dir.Wide("sub")));
  EXPECT_TRUE(IsDirectoryW(dir.Wide("sub/")));
  EXPECT_EQ(FileSizeW(dir.Wide("big")), 0xFFFFFFFFu);
  os::WIN32_FIND_DATAW data;
  EXPECT_FALSE(FindDataW(dir.Wide("missing"), data));
  EXPECT_EQ(FileSizeW(dir.Wide("missing")), 0u);
}

TEST(Lookups, APatternTakesTheLiteralNameFirstThenTheFirstMatch) {
  TTempDir dir;
  dir.WriteFile("only.txt", "abc");
  EXPECT_EQ(FileSizeW(dir.Wide("on*.t?t")), 3u);
  dir.WriteFile("on*.t?t", "literal");
  EXPECT_EQ(FileSizeW(dir.Wide("on*.t?t")), 7u);
  dir.MakeDir("subdir");
  EXPECT_TRUE(IsDirectoryW(dir.Wide("subd*")));
  EXPECT_FALSE(IsDirectoryW(dir.Wide("nomatch*")));
}

}  // namespace
