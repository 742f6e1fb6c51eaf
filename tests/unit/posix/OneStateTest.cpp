// The reader, the one-state rule and the file layer's rules on a kernel of
// the test's own: short reads and reads that end early, coarse, skewed and
// server stamps, file systems of every kind and of none it will say,
// leases held, refused and broken, writes at exact moments, and a clock
// whose sleeps take no time. One file at a time and in the lanes of every
// kernel, forced; each digest against one worked out apart from the reader.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../MD5LanesFixture.h"
#include "support/OneFileDigest.h"
#include "digest/FileReader.h"
#include "digest/LaneManager.h"
#include "platform/OwnErrors.h"
#include "platform/RtlExceptions.h"
#include "platform/RtlStrings.h"
#include "support/FakeKernel.h"
#include "support/Md5Reference.h"
#include "support/OwnReasons.h"
#include "support/Platform.h"

namespace {

constexpr std::int64_t kSecond = TFakeKernel::kSecond;
constexpr std::int64_t kMillisecond = kSecond / 1000;

std::string Bytes(std::size_t size, char seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
  return bytes;
}

// Every digest as text, or the failure's class and message. The names'
// lookups found regular files, unless found says otherwise.
std::vector<std::string> Outcome(const std::vector<std::u16string>& names, bool lanes,
                                 std::vector<os::DWORD> found = {}) {
  if (found.empty()) found.assign(names.size(), os::FILE_ATTRIBUTE_NORMAL);
  std::vector<std::string> hex;
  try {
    if (lanes) {
      std::vector<TDigest> digests(names.size());
      DigestFiles(names, found, digests);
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
      TFakeKernel files;
      std::vector<std::u16string> names;
      std::vector<std::string> expected;
      for (const std::size_t size : {std::size_t{0}, std::size_t{3675}, std::size_t{kReadBlock},
                                     std::size_t{2 * kReadBlock + 5}}) {
        names.push_back(u"f" + rtl::ToWide(std::to_string(size)));
        const std::string content = Bytes(size, 'a');
        TFakeKernel::TFile& file = files.Add(names.back(), content);
        file.WriteTime = file.ChangeTime = files.Now - 60 * kSecond;
        file.ReadSize = readSize;
        expected.push_back(HexOf(content.data(), content.size()));
      }
      EXPECT_EQ(Outcome(names, lanes), expected) << "reads of " << readSize << ", lanes " << lanes;
    }
}

// How often a file is opened, and how long the run slept, for files of
// each kind of stamp, lease and file system. A time in doubt is one within
// the window of the reading: the file system's step (2 s where both times
// are whole seconds, 10 ms elsewhere) and the tick. A lease keeps writers
// out only where the kernel sees every writer (ext4, tmpfs; NFS through
// the server's delegation); a FUSE server's, or one of a file system that
// will not say what it is, keeps none out, and their times are another
// clock's.
TEST_P(OneStateTest, OnlyAReadingTheStampCannotProveIsReadTwiceAfterItsWindow) {
  struct TCase {
    const char* Title;
    std::int64_t WriteAgo, ChangeAgo;  // before the reading; negative: ahead of our clock
    bool WholeSeconds;
    bool Ours, LeaseBroken;
    std::optional<std::uint32_t> Kind;  // none: statfs fails
    int Opens;
    std::int64_t SleepsAtLeast, SleepsAtMost;
  };
  const std::uint32_t ext4 = TFakeKernel::kExt4, fuse = TFakeKernel::kFuse;
  const std::uint32_t nfs = TFakeKernel::kNfs, tmpfs = TFakeKernel::kTmpfs;
  const std::int64_t s = kSecond, ms = kMillisecond;
  const TCase cases[] = {
      {"written long before", 10 * s, 10 * s, true, false, false, ext4, 1, 0, 0},
      {"written just before, whole seconds", 0, 0, true, false, false, ext4, 2, 2 * s, 2100 * ms},
      {"written just before, fine times", 1 * ms, 1 * ms, false, false, false, ext4, 2, 19 * ms, 30 * ms},
      {"whole-second write, fine change", 0, 1 * ms, false, false, false, ext4, 2, 0, 30 * ms},
      {"old write time kept, changed just now", 60 * s, 1 * ms, false, false, false, ext4, 2, 19 * ms, 30 * ms},
      {"changed a second before, whole seconds", 2 * s, 1 * s, true, false, false, ext4, 2, 1 * s, 1100 * ms},
      {"a few ms ahead of our clock", -5 * ms, -5 * ms, false, false, false, ext4, 2, 20 * ms, 30 * ms},
      {"far ahead of our clock", -60 * s, -60 * s, true, false, false, ext4, 1, 0, 0},
      {"just before, leased", 0, 0, true, true, false, ext4, 1, 0, 0},
      {"just before, leased on tmpfs", 0, 0, true, true, false, tmpfs, 1, 0, 0},
      {"just before, lease broken", 0, 0, true, true, true, ext4, 2, 2 * s, 2100 * ms},
      {"long before, lease broken", 10 * s, 10 * s, true, true, true, ext4, 1, 0, 0},
      {"a server's, 5 s behind", 5 * s, 5 * s, true, false, false, fuse, 2, 2 * s, 2100 * ms},
      {"a server's, 5 s ahead", -5 * s, -5 * s, true, false, false, fuse, 2, 2 * s, 2100 * ms},
      {"a server's, fine times", 3 * s + 1, 3 * s + 1, false, false, false, fuse, 2, 19 * ms, 30 * ms},
      {"FUSE, leased", 5 * s, 5 * s, true, true, false, fuse, 2, 2 * s, 2100 * ms},
      {"NFS, leased", 5 * s, 5 * s, true, true, false, nfs, 1, 0, 0},
      {"NFS, not leased", 5 * s, 5 * s, true, false, false, nfs, 2, 2 * s, 2100 * ms},
      {"no kind told, leased", 10 * s, 10 * s, true, true, false, std::nullopt, 2, 2 * s, 2100 * ms},
      {"no kind told, not leased", 10 * s + 1, 10 * s + 1, false, false, false, std::nullopt, 2, 19 * ms, 30 * ms},
      {"an unknown kind, leased", 10 * s, 10 * s, true, true, false, 0x12345678u, 2, 2 * s, 2100 * ms},
  };
  for (const bool lanes : kPaths)
    for (const TCase& c : cases) {
      TFakeKernel kernel;
      kernel.Mount("", c.Kind);
      const std::string content = Bytes(100000, 'x');
      TFakeKernel::TFile& file = kernel.Add(u"file", content);
      const auto at = [&](std::int64_t ago) {
        const std::int64_t time = kernel.Now - ago;
        return c.WholeSeconds || ago == 0 ? time - time % kSecond : time;
      };
      file.WriteTime = at(c.WriteAgo);
      file.ChangeTime = at(c.ChangeAgo);
      file.Ours = c.Ours;
      if (c.LeaseBroken)
        kernel.BeforeRead = [&](TFakeKernel::TFile& f, int reads) {
          if (reads == 1) kernel.BreakLease(f);
        };
      const std::string hex = HexOf(content.data(), content.size());
      EXPECT_EQ(Outcome({u"file"}, lanes), std::vector<std::string>{hex}) << c.Title;
      EXPECT_EQ(file.Opens, c.Opens) << c.Title << ", lanes " << lanes;
      EXPECT_GE(kernel.Slept, c.SleepsAtLeast) << c.Title << ", lanes " << lanes;
      EXPECT_LE(kernel.Slept, c.SleepsAtMost) << c.Title << ", lanes " << lanes;
    }
}

// Each device's kind is its own, and a kind that could not be told is
// told of no later file: a FUSE file read after a local one is a server's,
// a local one after a failed answer on its device is local once the
// answer comes. One run, one file at a time and in the lanes.
TEST_P(OneStateTest, EachDeviceHasItsOwnKindAndAFailedAnswerIsKeptForNone) {
  for (const bool lanes : kPaths) {
    TFakeKernel kernel;
    kernel.Mount("srv/", TFakeKernel::kFuse);
    kernel.Mount("flaky/", TFakeKernel::kExt4, 1);
    std::vector<std::u16string> names = {u"local", u"srv/file", u"flaky/a", u"flaky/b"};
    std::vector<std::string> expected;
    for (const std::u16string& name : names) {
      const std::string content = Bytes(5000, static_cast<char>(name.size()));
      TFakeKernel::TFile& file = kernel.Add(name, content);
      file.WriteTime = file.ChangeTime = kernel.Now - 10 * kSecond;
      file.Ours = true;
      expected.push_back(HexOf(content.data(), content.size()));
    }
    EXPECT_EQ(Outcome(names, lanes), expected);
    EXPECT_EQ(kernel[u"local"].Opens, 1) << "lanes " << lanes;
    EXPECT_EQ(kernel[u"srv/file"].Opens, 2) << "lanes " << lanes;
    EXPECT_EQ(kernel[u"flaky/a"].Opens, 2) << "lanes " << lanes;
    EXPECT_EQ(kernel[u"flaky/b"].Opens, 1) << "lanes " << lanes;
  }
}

// A reading that ends before the size its unchanged stamp gives has met a
// change (a server may end a file early and keep its stamp); a
// pseudo-file, whose size tells nothing, reads to its first empty read.
TEST_P(OneStateTest, AReadingThatEndsShortOfItsSizeIsAChange) {
  for (const bool lanes : kPaths)
    for (const std::size_t size : {std::size_t{3000}, std::size_t{1536 * 1024}})
      for (const std::uint64_t endsAt : {std::uint64_t{0}, std::uint64_t{2 * kReadBlock}}) {
        TFakeKernel kernel;
        TFakeKernel::TFile& file = kernel.Add(u"file", Bytes(size, 'e'));
        file.WriteTime = file.ChangeTime = kernel.Now - 60 * kSecond;
        file.Ours = true;
        file.EndsAt = endsAt;
        const std::vector<std::string> outcome = Outcome({u"file"}, lanes);
        const bool ended = endsAt < size;
        if (ended)
          EXPECT_TRUE(FailedWith(outcome, "file", OwnReason(os::kErrorFileChanged)))
              << outcome[0] << ", size " << size << ", ends at " << endsAt << ", lanes " << lanes;
        else
          EXPECT_EQ(outcome[0], HexOf(file.Content.data(), size));
      }
  for (const bool lanes : kPaths) {
    TFakeKernel kernel;
    kernel.Mount("/sys/", 0x62656572);  // sysfs: every attribute shows 4096 bytes
    TFakeKernel::TFile& file = kernel.Add(u"/sys/attribute", std::string(4096, '\0'));
    file.Content.replace(0, 6, "value\n");
    file.EndsAt = 6;
    EXPECT_EQ(Outcome({u"/sys/attribute"}, lanes), std::vector<std::string>{HexOf("value\n", 6)});
  }
}

// A rewrite of both ends within the second the stamp already shows leaves
// the stamp as it was: only the second reading's other digest tells.
TEST_P(OneStateTest, ASecondReadingWithAnotherDigestFailsTheRun) {
  for (const bool lanes : kPaths) {
    TFakeKernel files;
    const std::string content = Bytes(3 * kReadBlock, 'o');
    TFakeKernel::TFile& file = files.Add(u"file", content);
    files.BeforeRead = [&](TFakeKernel::TFile& f, int reads) {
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
    TFakeKernel files;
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
    TFakeKernel files;
    files.Add(u"first", Bytes(100, 'f'));
    // Stamped anew part way through its reading: it changed while read.
    files.Add(u"changing", Bytes(5 * kReadBlock, 'c'));
    files.Add(u"later", Bytes(100, 'l'));
    files.BeforeRead = [&](TFakeKernel::TFile& f, int reads) {
      if (&f == &files[u"changing"] && reads == 3) f.WriteTime += kSecond;
    };
    files.AfterSleep = [&] { files[u"later"].Content[7] ^= 1; };
    const std::vector<std::string> outcome = Outcome({u"first", u"changing", u"later"}, lanes);
    EXPECT_TRUE(FailedWith(outcome, "changing", OwnReason(os::kErrorFileChanged)))
        << outcome[0] << ", lanes " << lanes;
    EXPECT_EQ(files[u"first"].Opens, 2) << "lanes " << lanes;
  }
}

// On a server's clock every file is read twice, and the second readings
// go side by side in the lanes, as many files at once as the first ones,
// after one wait for all: each again from its name, each file once more.
TEST_P(OneStateTest, SecondReadingsGoThroughTheLanesSideBySide) {
  TFakeKernel kernel;
  kernel.Mount("srv/", TFakeKernel::kFuse);
  std::vector<std::u16string> names;
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    names.push_back(u"srv/f" + rtl::ToWide(std::to_string(i)));
    const std::string content = Bytes(3 * kReadBlock + static_cast<std::size_t>(i), 'a');
    TFakeKernel::TFile& file = kernel.Add(names.back(), content);
    file.WriteTime = file.ChangeTime = kernel.Now - 60 * kSecond;
    expected.push_back(HexOf(content.data(), content.size()));
  }
  bool second = false;
  std::size_t mostOpen[2] = {0, 0};
  kernel.AfterSleep = [&] { second = true; };
  kernel.BeforeRead = [&](TFakeKernel::TFile&, int) {
    std::size_t& most = mostOpen[second];
    most = std::max(most, kernel.OpenNow());
  };
  EXPECT_EQ(Outcome(names, true), expected);
  EXPECT_EQ(kernel.Sleeps, 1);
  for (const std::u16string& name : names) EXPECT_EQ(kernel[name].Opens, 2) << rtl::ToAnsi(name);
  EXPECT_EQ(mostOpen[1], mostOpen[0]) << "the second readings, beside the first";
  EXPECT_EQ(mostOpen[1], std::min<std::size_t>(Lanes(), names.size()));
}

// A file gone or swapped for another by its second reading is a change.
TEST_P(OneStateTest, ASecondReadingOfAnotherFileOrOfNoneFailsTheRun) {
  for (const bool lanes : kPaths) {
    TFakeKernel files;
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

// Once files are found on the disk, the files next in line are asked for
// ahead, each before its open and once, 16 files a submission but at the
// end of the names: through the ring, a small file whole, one of up to a
// MiB by its first 16 KiB and one page where the kernel marks its
// read-ahead to go on (the hint would bring it in a page at a time);
// larger ones, and all where the system has no ring, with a hint of their
// first MiB. The digests are those of any other run.
TEST_P(OneStateTest, FilesFoundOnTheDiskAreAskedForAhead) {
  using TReads = std::vector<std::pair<std::uint64_t, std::uint32_t>>;
  for (const bool ring : {true, false}) {
    TFakeKernel kernel;
    kernel.HasRing = ring;
    std::vector<std::u16string> names;
    std::vector<std::string> expected;
    for (int i = 0; i < 100; ++i) {
      names.push_back(u"f" + rtl::ToWide(std::to_string(i)));
      std::size_t size = 1000u + static_cast<std::size_t>(i);
      if (i % 10 == 3) size = 300000;
      if (i % 10 == 6) size = 16384;
      if (i % 25 == 8) size = (1 << 20) + 1;
      TFakeKernel::TFile& file = kernel.Add(names.back(), Bytes(size, static_cast<char>(i)));
      file.WriteTime = file.ChangeTime = kernel.Now - 60 * kSecond;
      file.Ours = true;
      file.OnDisk = true;
      expected.push_back(HexOf(file.Content.data(), size));
    }
    EXPECT_EQ(Outcome(names, true), expected);
    const std::pair<off_t, off_t> firstMiB{0, 1 << 20};
    std::size_t askedAhead = 0;
    for (const std::u16string& name : names) {
      const TFakeKernel::TFile& file = kernel[name];
      const std::uint64_t size = file.Content.size();
      const bool asked = !file.RingReads.empty() || !file.Advised.empty();
      askedAhead += asked;
      EXPECT_TRUE(file.RingReads.empty() || file.Advised.empty()) << rtl::ToAnsi(name);
      if (!asked) continue;
      if (ring && size <= (1u << 20)) {
        const TReads whole{{0, static_cast<std::uint32_t>(size)}};
        const TReads toTheMark{{0, 16384}, {16384, 4096}};
        EXPECT_EQ(file.RingReads, size <= 16384 ? whole : toTheMark) << rtl::ToAnsi(name);
      } else {
        ASSERT_EQ(file.Advised.size(), 1u) << rtl::ToAnsi(name) << ", ring " << ring;
        EXPECT_EQ(file.Advised[0], firstMiB);
        EXPECT_TRUE(file.RingReads.empty()) << rtl::ToAnsi(name);
      }
    }
    EXPECT_GE(askedAhead, 100 - Lanes() - 2) << "ring " << ring;
    EXPECT_EQ(kernel[names.back()].Advised.size() + kernel[names.back()].RingReads.size(), 1u);
    std::size_t ringReads = 0;
    for (const unsigned taken : kernel.RingSubmissions) ringReads += taken;
    if (ring) EXPECT_GE(ringReads, 4 * kernel.RingSubmissions.size()) << "one call a batch";
    else EXPECT_EQ(ringReads, 0u);
    EXPECT_EQ(kernel.OpenNow(), 0u);
  }
}

// Nothing is asked for ahead from the first name the run is known to fail
// on (its lookup found nothing), and a name that is no longer a regular
// file is never opened ahead: a FIFO's writer keeps waiting until the
// run's own turn comes to it. The run opens nothing after its failure.
TEST_P(OneStateTest, NothingIsOpenedAheadPastAKnownFailureOrThatIsNoRegularFile) {
  for (const bool missing : {true, false}) {
    TFakeKernel kernel;
    std::vector<std::u16string> names;
    std::vector<os::DWORD> found;
    for (int i = 0; i < 120; ++i) {
      names.push_back(u"f" + rtl::ToWide(std::to_string(1000 + i)));
      found.push_back(os::FILE_ATTRIBUTE_NORMAL);
      if (missing && i == 50) {
        found.back() = 0;
        continue;
      }
      TFakeKernel::TFile& file = kernel.Add(names.back(), Bytes(2000, static_cast<char>(i)));
      file.WriteTime = file.ChangeTime = kernel.Now - 60 * kSecond;
      file.OnDisk = true;
      if (i == 80) file.Kind = S_IFIFO;  // swapped for a FIFO after its lookup
    }
    const std::vector<std::string> outcome = Outcome(names, true, found);
    ASSERT_EQ(outcome.size(), 1u);
    if (missing) {
      EXPECT_EQ(outcome[0].rfind("EFOpenError: ", 0), 0u) << outcome[0];
      EXPECT_NE(outcome[0].find("f1050"), std::string::npos) << outcome[0];
      for (int i = 51; i < 120; ++i) {
        const TFakeKernel::TFile& file = kernel[names[static_cast<std::size_t>(i)]];
        EXPECT_EQ(file.Opens, 0) << i;
        EXPECT_TRUE(file.Advised.empty() && file.RingReads.empty()) << i;
      }
    } else {
      EXPECT_TRUE(FailedWith(outcome, "f1080", OwnReason(os::kErrorIsPipe))) << outcome[0];
      EXPECT_EQ(kernel[u"f1080"].Opens, 1) << "opened ahead, or never in its turn";
      for (int i = 81; i < 120; ++i)
        EXPECT_EQ(kernel[names[static_cast<std::size_t>(i)]].BytesRead, 0u) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, OneStateTest, testing::ValuesIn(LanesKernelIndices()),
                         LanesKernelName);

}  // namespace
