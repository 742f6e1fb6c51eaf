// The reader and the one-state rule on a file system of the test's own:
// short reads, coarse, skewed and server stamps, leases held, refused and
// broken, writes at exact moments, and a clock whose sleeps take no time.
// One file at a time and in the lanes of every kernel, forced; each digest
// against one worked out apart from the reader.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MD5LanesFixture.h"
#include "support/OneFileDigest.h"
#include "digest/FileReader.h"
#include "digest/LaneManager.h"
#include "platform/OwnErrors.h"
#include "platform/RtlExceptions.h"
#include "platform/RtlStrings.h"
#include "support/FakeFiles.h"
#include "support/Md5Reference.h"
#include "support/OwnReasons.h"
#include "support/Platform.h"

namespace {

constexpr std::int64_t kSecond = TFakeFiles::kSecond;
constexpr std::int64_t kMillisecond = kSecond / 1000;

std::string Bytes(std::size_t size, char seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
  return bytes;
}

// Every digest as text, or the failure's class and message.
std::vector<std::string> Outcome(const std::vector<std::u16string>& names, bool lanes) {
  std::vector<std::string> hex;
  try {
    if (lanes) {
      std::vector<TDigest> digests(names.size());
      DigestFiles(names, std::vector<os::DWORD>(names.size(), 0), digests);
      for (const TDigest& digest : digests) hex.push_back(DigestToHex(digest));
    } else {
      for (const std::u16string& name : names) hex.push_back(DigestToHex(DigestOfFile(name)));
    }
  } catch (const rtl::Exception& failure) {
    return {std::string(failure.ClassName()) + ": " + failure.Message()};
  }
  return hex;
}

// What the first failure of a run must be: the class, the file, the reason.
bool FailedWith(const std::vector<std::string>& outcome, const std::string& name,
                const std::string& reason) {
  return outcome.size() == 1 && outcome[0].starts_with("EF") &&
         outcome[0].find(kSeparator + name + "\". ") != std::string::npos &&
         outcome[0].ends_with(reason);
}

class OneStateTest : public TForcedLanesKernel {
 protected:
  // One file at a time, then the same names in the lanes.
  static constexpr bool kPaths[] = {false, true};
};

// Reads may come back short anywhere (pipe-like pseudo-files, network
// file systems): only an empty read or the size ends the reading.
TEST_P(OneStateTest, ShortReadsAreReadOnToTheEnd) {
  for (const bool lanes : kPaths)
    for (const std::uint32_t readSize : {1u, 3600u, kReadBlock - 1}) {
      TFakeFiles files;
      std::vector<std::u16string> names;
      std::vector<std::string> expected;
      for (const std::size_t size : {std::size_t{0}, std::size_t{3675}, std::size_t{kReadBlock},
                                     std::size_t{2 * kReadBlock + 5}}) {
        names.push_back(u"f" + rtl::ToWide(std::to_string(size)));
        const std::string content = Bytes(size, 'a');
        TFakeFiles::TFile& file = files.Add(names.back(), content);
        file.WriteTime = file.ChangeTime = files.Now - 60 * kSecond;
        file.ReadSize = readSize;
        expected.push_back(HexOf(content.data(), content.size()));
      }
      EXPECT_EQ(Outcome(names, lanes), expected) << "reads of " << readSize << ", lanes " << lanes;
    }
}

// How often a file is opened, and how long the run slept, for files of
// each kind of stamp, lease and clock. A time in doubt is one within the
// window of the reading: the file system's step (2 s where both times are
// whole seconds, 10 ms elsewhere) and the tick.
TEST_P(OneStateTest, OnlyAReadingTheStampCannotProveIsReadTwiceAfterItsWindow) {
  struct TCase {
    const char* Title;
    std::int64_t WriteAgo, ChangeAgo;  // before the reading; negative: ahead of our clock
    bool WholeSeconds;
    bool Leased, LeaseBroken;
    own::CLOCK_KIND Clock;
    int Opens;
    std::int64_t SleepsAtLeast, SleepsAtMost;
  };
  using enum own::CLOCK_KIND;
  const std::int64_t s = kSecond, ms = kMillisecond;
  const TCase cases[] = {
      {"written long before", 10 * s, 10 * s, true, false, false, Local, 1, 0, 0},
      {"written just before, whole seconds", 0, 0, true, false, false, Local, 2, 2 * s, 2100 * ms},
      {"written just before, fine times", 1 * ms, 1 * ms, false, false, false, Local, 2, 19 * ms, 30 * ms},
      {"whole-second write, fine change", 0, 1 * ms, false, false, false, Local, 2, 0, 30 * ms},
      {"changed a second before, whole seconds", 2 * s, 1 * s, true, false, false, Local, 2, 1 * s, 1100 * ms},
      {"a few ms ahead of our clock", -5 * ms, -5 * ms, false, false, false, Local, 2, 20 * ms, 30 * ms},
      {"far ahead of our clock", -60 * s, -60 * s, true, false, false, Local, 1, 0, 0},
      {"just before, leased", 0, 0, true, true, false, Local, 1, 0, 0},
      {"just before, lease broken", 0, 0, true, true, true, Local, 2, 2 * s, 2100 * ms},
      {"long before, lease broken", 10 * s, 10 * s, true, true, true, Local, 1, 0, 0},
      {"a server's, 5 s behind", 5 * s, 5 * s, true, false, false, Foreign, 2, 2 * s, 2100 * ms},
      {"a server's, 5 s ahead", -5 * s, -5 * s, true, false, false, Foreign, 2, 2 * s, 2100 * ms},
      {"a server's, fine times", 3 * s + 1, 3 * s + 1, false, false, false, Foreign, 2, 19 * ms, 30 * ms},
      {"a server's, leased", 5 * s, 5 * s, true, true, false, Foreign, 1, 0, 0},
  };
  for (const bool lanes : kPaths)
    for (const TCase& c : cases) {
      TFakeFiles files;
      const std::string content = Bytes(100000, 'x');
      TFakeFiles::TFile& file = files.Add(u"file", content);
      const auto at = [&](std::int64_t ago) {
        const std::int64_t time = files.Now - ago;
        return c.WholeSeconds || ago == 0 ? time - time % kSecond : time;
      };
      file.WriteTime = at(c.WriteAgo);
      file.ChangeTime = at(c.ChangeAgo);
      file.Leased = c.Leased;
      file.LeaseBroken = c.LeaseBroken;
      file.Clock = c.Clock;
      const std::string hex = HexOf(content.data(), content.size());
      EXPECT_EQ(Outcome({u"file"}, lanes), std::vector<std::string>{hex}) << c.Title;
      EXPECT_EQ(file.Opens, c.Opens) << c.Title << ", lanes " << lanes;
      EXPECT_GE(files.Slept, c.SleepsAtLeast) << c.Title << ", lanes " << lanes;
      EXPECT_LE(files.Slept, c.SleepsAtMost) << c.Title << ", lanes " << lanes;
    }
}

// A rewrite of both ends within the second the stamp already shows leaves
// the stamp as it was: only the second reading's other digest tells.
TEST_P(OneStateTest, ASecondReadingWithAnotherDigestFailsTheRun) {
  for (const bool lanes : kPaths) {
    TFakeFiles files;
    const std::string content = Bytes(3 * kReadBlock, 'o');
    TFakeFiles::TFile& file = files.Add(u"file", content);
    files.BeforeRead = [&](TFakeFiles::TFile& f, int reads) {
      if (f.Opens == 1 && reads == 1) {
        f.Write(0, std::string(4096, 'n'), files.Now, true);
        f.Write(f.Content.size() - 4096, std::string(4096, 'n'), files.Now, true);
      }
    };
    const std::vector<std::string> outcome = Outcome({u"file"}, lanes);
    EXPECT_TRUE(FailedWith(outcome, "file", OwnReason(os::kErrorFileChanged))) << outcome[0];
    EXPECT_EQ(file.Opens, 2);
  }
}

// The second readings wait once for all files, and go in the order given,
// not in the order the lanes read the files whole, up to the first
// failure: a later file's second reading never hides an earlier failure.
TEST_P(OneStateTest, SecondReadingsWaitOnceAndGoInTheOrderGivenUpToTheFirstFailure) {
  for (const bool lanes : kPaths) {
    TFakeFiles files;
    files.Add(u"big", Bytes(5 * kReadBlock, 'b'));
    files.Add(u"small", Bytes(100, 's'));
    files.AfterSleep = [&] {
      files[u"big"].Content[7] ^= 1;
      files[u"small"].Content[7] ^= 1;
    };
    const std::vector<std::string> outcome = Outcome({u"big", u"small"}, lanes);
    EXPECT_TRUE(FailedWith(outcome, "big", OwnReason(os::kErrorFileChanged)))
        << outcome[0] << ", lanes " << lanes;
    EXPECT_EQ(files.Sleeps, 1);
  }
  for (const bool lanes : kPaths) {
    TFakeFiles files;
    files.Add(u"first", Bytes(100, 'f'));
    // Stamped anew part way through its reading: it changed while read.
    files.Add(u"changing", Bytes(5 * kReadBlock, 'c'));
    files.Add(u"later", Bytes(100, 'l'));
    files.BeforeRead = [&](TFakeFiles::TFile& f, int reads) {
      if (&f == &files[u"changing"] && reads == 3) f.WriteTime += kSecond;
    };
    files.AfterSleep = [&] { files[u"later"].Content[7] ^= 1; };
    const std::vector<std::string> outcome = Outcome({u"first", u"changing", u"later"}, lanes);
    EXPECT_TRUE(FailedWith(outcome, "changing", OwnReason(os::kErrorFileChanged)))
        << outcome[0] << ", lanes " << lanes;
    EXPECT_EQ(files[u"first"].Opens, 2) << "lanes " << lanes;
  }
}

// A file gone or swapped for another by its second reading is a change.
TEST_P(OneStateTest, ASecondReadingOfAnotherFileOrOfNoneFailsTheRun) {
  for (const bool lanes : kPaths) {
    TFakeFiles files;
    files.Add(u"file", "content");
    files.AfterSleep = [&] {
      files.Remove(u"file");
      files.Add(u"file", "content");  // the same bytes in a new file
    };
    EXPECT_TRUE(FailedWith(Outcome({u"file"}, lanes), "file", OwnReason(os::kErrorFileChanged)));
    files.AfterSleep = [&] { files.Remove(u"file"); };
    files.Add(u"file", "content");
    EXPECT_EQ(Outcome({u"file"}, lanes)[0].rfind("EFOpenError: ", 0), 0u);
  }
}

// Once a file is found on the disk, the files next in line are asked for
// ahead, each before its open, in batches of at least 16 but at the end
// of the names; the digests are those of any other run.
TEST_P(OneStateTest, FilesFoundOnTheDiskAreAskedForAhead) {
  TFakeFiles files;
  std::vector<std::u16string> names;
  std::vector<std::string> expected;
  for (int i = 0; i < 100; ++i) {
    names.push_back(u"f" + rtl::ToWide(std::to_string(i)));
    const std::string content = Bytes(1000u + static_cast<std::size_t>(i), static_cast<char>(i));
    TFakeFiles::TFile& file = files.Add(names.back(), content);
    file.WriteTime = file.ChangeTime = files.Now - 60 * kSecond;
    file.OnDisk = true;
    expected.push_back(HexOf(content.data(), content.size()));
  }
  EXPECT_EQ(Outcome(names, true), expected);
  int askedAhead = 0;
  for (const std::u16string& name : names) askedAhead += files[name].AskedAhead;
  EXPECT_GE(askedAhead, 100 - static_cast<int>(Lanes()) - 1);
  EXPECT_EQ(files[names.back()].AskedAhead, 1);
  ASSERT_FALSE(files.AheadBatches.empty());
  for (std::size_t i = 0; i + 1 < files.AheadBatches.size(); ++i)
    EXPECT_GE(files.AheadBatches[i], 16u) << "batch " << i;
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, OneStateTest, testing::ValuesIn(LanesKernelIndices()),
                         LanesKernelName);

}  // namespace
