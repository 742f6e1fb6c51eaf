// Regular files told by one read of their folder: only entries the folder
// itself says are regular files, and only where the names are many and the
// folder holds few others; everything else is left to the name's lookup.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/Lookup.h"
#include "platform/OwnServices.h"
#include "platform/RtlStrings.h"
#include "platform/posix/Names.h"
#include "support/TempDir.h"

namespace {

// Files f0, f1, ... (after the prefix) of a few bytes each; their full
// names.
std::vector<std::u16string> MakeFiles(const TTempDir& dir, int count,
                                      const std::string& prefix = "") {
  std::vector<std::u16string> names;
  for (int i = 0; i < count; ++i) {
    const std::string name = prefix + "f" + std::to_string(i);
    dir.WriteFile(name, "abc");
    names.push_back(dir.Wide(name));
  }
  return names;
}

TEST(FolderReads, TellsOnlyEntriesTheFolderCallsRegularFiles) {
  TTempDir dir;
  std::vector<std::u16string> names = MakeFiles(dir, 100);
  ASSERT_EQ(symlink(dir.Path("f0").c_str(), dir.Path("link").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  dir.MakeDir("sub");
  const std::vector<std::u16string> others = {
      dir.Wide("link"), dir.Wide("fifo"), dir.Wide("sub"),
      dir.Wide("missing"), dir.Wide("f1?"), dir.Wide("f2/")};
  names.insert(names.end(), others.begin(), others.end());
  names.push_back(dir.Wide("f3"));  // a name given twice

  const std::vector<bool> told = own::RegularByFolder(names);
  ASSERT_EQ(told.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool file = i < 100 || i == names.size() - 1;
    EXPECT_EQ(told[i], file) << i;
  }
  // Told ones carry no size; the others their own lookups' answers.
  const std::vector<TPathFacts> facts = PathFactsOfAll(names);
  EXPECT_FALSE(facts[0].SizeTold);
  EXPECT_EQ(facts[0].Attributes, PathFactsW(names[0]).Attributes);
  EXPECT_TRUE(facts[100].SizeTold);
  EXPECT_EQ(facts[100].Size, 3u);  // the link, followed
  EXPECT_TRUE(facts[102].IsDirectory);
}

// Names beyond ASCII, and bytes that are not UTF-8, are matched by the
// bytes the folder holds.
TEST(FolderReads, MatchesNamesBeyondAsciiByTheirBytes) {
  TTempDir dir;
  std::vector<std::u16string> names = MakeFiles(dir, 100, "\xC3\xA9");  // é
  const auto bytesName = [&dir](const std::string& name) {
    const std::string path = dir.Path(name);
    return os::posix::BytesToWide(path.data(), path.size());
  };
  dir.WriteFile("\xFF" "f", "");
  dir.WriteFile("\xD0\x9F\xD1\x80\xD0\xB8", "");  // При
  names.push_back(bytesName("\xFF" "f"));
  names.push_back(bytesName("\xD0\x9F\xD1\x80\xD0\xB8"));
  names.push_back(bytesName("\xFE" "f"));  // not in the folder
  names.push_back(bytesName("\xC3\xA9"));  // nor this
  const std::vector<bool> told = own::RegularByFolder(names);
  EXPECT_EQ(std::count(told.begin(), told.begin() + 102, true), 102);
  EXPECT_FALSE(told[102]);
  EXPECT_FALSE(told[103]);
}

// Below the count that pays for opening the folder, and in a folder of many
// more entries than the names, each name is looked up on its own.
TEST(FolderReads, LeavesFewNamesAndLargeFoldersToTheirLookups) {
  struct TCase {
    int Files, Names;
    std::size_t Prefix;  // long names, so that the folder's size does not decide
    bool Told;
  };
  for (const TCase c : {TCase{100, 100, 0, true}, TCase{64, 64, 60, true},
                        TCase{63, 63, 60, false}, TCase{3000, 100, 0, false}}) {
    TTempDir dir;
    std::vector<std::u16string> names = MakeFiles(dir, c.Files, std::string(c.Prefix, 'n'));
    names.resize(static_cast<std::size_t>(c.Names));
    const std::vector<bool> told = own::RegularByFolder(names);
    EXPECT_EQ(told.front(), c.Told) << c.Files << " files, " << c.Names << " names";
    EXPECT_EQ(told.back(), c.Told) << c.Files << " files, " << c.Names << " names";
  }
}

// Relative names are read in the folder they name, bare ones in the
// current folder.
TEST(FolderReads, ReadsTheFolderOfRelativeNames) {
  TTempDir dir;
  dir.MakeDir("in");
  std::vector<std::u16string> names;
  for (int i = 0; i < 100; ++i) {
    dir.WriteFile("in/g" + std::to_string(i), "");
    names.push_back(rtl::ToWide("in/g" + std::to_string(i)));
  }
  for (int i = 0; i < 100; ++i) {
    dir.WriteFile("h" + std::to_string(i), "");
    names.push_back(rtl::ToWide("h" + std::to_string(i)));
  }
  const std::string previous = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  const std::vector<bool> told = own::RegularByFolder(names);
  ASSERT_EQ(chdir(previous.c_str()), 0);
  EXPECT_EQ(std::count(told.begin(), told.begin() + 100, true), 100);
  EXPECT_EQ(std::count(told.begin() + 100, told.end(), true), 100);
}

}  // namespace
