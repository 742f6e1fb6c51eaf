// The lane manager on each many-message kernel, forced, against the
// one-file-at-a-time digest of the same names: the same digests, or the
// same failure (class, text and place) as the first failing file raises.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MD5LanesFixture.h"
#include "digest/LaneManager.h"
#include "digest/FileDigest.h"
#include "digest/FileReader.h"
#include "digest/MD5.h"
#include "driver/Lookup.h"
#include "platform/OwnErrors.h"
#include "platform/RtlExceptions.h"
#include "platform/RtlStrings.h"
#include "support/Md5Reference.h"
#include "support/MixedFiles.h"
#include "support/OwnReasons.h"
#include "support/TempDir.h"

namespace {

// What a digest of many files ends with: every digest, or the failure.
struct TOutcome {
  std::vector<std::string> Hex;
  std::string Failure;
  const void* Place = nullptr;

  bool operator==(const TOutcome&) const = default;
};

std::string FailureText(const rtl::Exception& failure) {
  return std::string(failure.ClassName()) + ": " + failure.Message();
}

TOutcome OneAtATime(const std::vector<std::u16string>& names) {
  TOutcome outcome;
  try {
    for (const std::u16string& name : names) outcome.Hex.push_back(DigestToHex(DigestOfFile(name)));
  } catch (const rtl::Exception& failure) {
    return {{}, FailureText(failure), failure.RaiseAddress()};
  }
  return outcome;
}

// As the program digests them: each open handed its name's lookup.
TOutcome Together(const std::vector<std::u16string>& names) {
  std::vector<os::DWORD> found;
  for (const std::u16string& name : names) found.push_back(PathFactsW(name).Attributes);
  std::vector<TDigest> digests(names.size());
  try {
    DigestFiles(names, found, digests);
  } catch (const rtl::Exception& failure) {
    return {{}, FailureText(failure), failure.RaiseAddress()};
  }
  TOutcome outcome;
  for (const TDigest& digest : digests) outcome.Hex.push_back(DigestToHex(digest));
  return outcome;
}

// Files of the sizes that matter to the lanes and the reads (a block's
// padding boundary, the read size and either side of it, several reads, a
// few MiB) and random ones, and the names that fail, as wide names.
class TPool {
 public:
  explicit TPool(std::mt19937& random)
      : FMixed(random, {0, 1, 55, 56, 63, 64, 65, kReadBlock - 1, kReadBlock, kReadBlock + 1,
                        3 * kReadBlock, 100000, (3 << 20) + 7},
               24, 70000) {
    for (const std::string& file : FMixed.Files()) FFiles.push_back(rtl::ToWide(file));
    for (const std::string& path : FMixed.Failing()) FFailing.push_back(rtl::ToWide(path));
  }

  const std::vector<std::u16string>& Files() const { return FFiles; }
  const std::vector<std::u16string>& Failing() const { return FFailing; }

  // count names drawn at random, one in failEvery failing.
  std::vector<std::u16string> Draw(std::mt19937& random, std::size_t count,
                                   unsigned failEvery) const {
    std::vector<std::u16string> names;
    for (std::size_t i = 0; i < count; ++i) {
      const bool fails = failEvery != 0 && random() % failEvery == 0;
      const auto& from = fails ? FFailing : FFiles;
      names.push_back(from[random() % from.size()]);
    }
    return names;
  }

 private:
  const TMixedFiles FMixed;
  std::vector<std::u16string> FFiles, FFailing;
};

class LaneManagerTest : public TForcedLanesKernel {};

TEST_P(LaneManagerTest, AgreesWithOneFileAtATimeOnRandomMixes) {
  std::mt19937 random(2026);
  const TPool pool(random);
  for (int round = 0; round < 40; ++round) {
    const std::size_t count = std::uniform_int_distribution<std::size_t>(0, 3 * Lanes() + 5)(random);
    const std::vector<std::u16string> names = pool.Draw(random, count, round % 2 == 0 ? 0 : 12);
    const TOutcome expected = OneAtATime(names);
    EXPECT_EQ(Together(names), expected) << "round " << round << ": " << expected.Failure;
  }
}

// Every file of the pool at once, then each failing name in each place.
TEST_P(LaneManagerTest, TheFirstFailureInTheOrderGivenIsTheOneRaised) {
  std::mt19937 random(50);
  const TPool pool(random);
  std::vector<std::u16string> names = pool.Files();
  EXPECT_EQ(Together(names), OneAtATime(names));
  for (const std::u16string& failing : pool.Failing())
    for (const std::size_t at : {std::size_t{0}, Lanes() - 1, Lanes(), names.size() - 1}) {
      std::vector<std::u16string> mixed = names;
      mixed.insert(mixed.begin() + static_cast<std::ptrdiff_t>(at), failing);
      // A second failure later in the order must not win over the first.
      mixed.push_back(pool.Failing()[random() % pool.Failing().size()]);
      const TOutcome expected = OneAtATime(mixed);
      ASSERT_FALSE(expected.Failure.empty());
      EXPECT_EQ(Together(mixed), expected) << rtl::ToAnsi(failing) << " at " << at;
    }
}

// A file whose read fails ahead of one that fails at its open, both in the
// first lane window: the open fails first, but the earlier file's failure
// is the one raised.
TEST_P(LaneManagerTest, AReadFailureBeforeAnOpenFailureIsRaised) {
  std::mt19937 random(3);
  const TPool pool(random);
  const std::vector<std::u16string> names = {pool.Files()[1], u"/proc/self/mem",
                                             pool.Files()[2] + u".missing"};
  const TOutcome outcome = Together(names);
  EXPECT_EQ(outcome, OneAtATime(names));
  EXPECT_TRUE(outcome.Failure.starts_with("EFReadError: ")) << outcome.Failure;
}

// The limit is inclusive: a file of exactly 50 MiB is digested, a byte more
// is refused, whether one file is digested or many in the lanes.
TEST_P(LaneManagerTest, TheLimitIsInclusiveOneFileAtATimeAndInTheLanes) {
  constexpr char kZeros50MiBMd5[] = "25E317773F308E446CC84C503A6D1F85";
  TTempDir dir;
  dir.SparseFile("limit", kFileSizeLimit);
  dir.SparseFile("over", kFileSizeLimit + 1);
  dir.WriteFile("small", "abc");
  const std::vector<std::u16string> atLimit = {dir.Wide("small"), dir.Wide("limit")};
  const TOutcome digested = Together(atLimit);
  EXPECT_EQ(digested, OneAtATime(atLimit));
  EXPECT_EQ(digested.Hex, (std::vector<std::string>{HexOf("abc", 3), kZeros50MiBMd5}));

  const std::vector<std::u16string> overLimit = {dir.Wide("small"), dir.Wide("over")};
  const std::string tooLarge = "EFReadError: TFileStreamW: Cannot read file \"" +
                               dir.Path("over") + "\". " + OwnReason(os::kErrorFileTooLarge);
  EXPECT_EQ(OneAtATime(overLimit).Failure, tooLarge);
  EXPECT_EQ(Together(overLimit).Failure, tooLarge);
}

// Fills every free descriptor below the highest open one, so that a limit
// just above it leaves room for exactly the descriptors it adds; the
// highest, and the fillers to close afterwards.
int FillDescriptorHoles(std::vector<int>& fillers) {
  int highest = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (const dirent* entry = readdir(dir))
    if (std::atoi(entry->d_name) != dirfd(dir)) highest = std::max(highest, std::atoi(entry->d_name));
  closedir(dir);
  for (int fd = open("/dev/null", O_RDONLY); fd >= 0; fd = open("/dev/null", O_RDONLY)) {
    if (fd > highest) {
      close(fd);
      break;
    }
    fillers.push_back(fd);
  }
  return highest;
}

// Room for exactly count more descriptors, for as long as it lives.
class TDescriptorRoom {
 public:
  explicit TDescriptorRoom(std::size_t count) {
    EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &FSaved), 0);
    rlimit tight = FSaved;
    tight.rlim_cur = static_cast<rlim_t>(FillDescriptorHoles(FFillers)) + 1 + count;
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  }
  TDescriptorRoom(const TDescriptorRoom&) = delete;
  TDescriptorRoom& operator=(const TDescriptorRoom&) = delete;
  ~TDescriptorRoom() {
    setrlimit(RLIMIT_NOFILE, &FSaved);
    for (const int fd : FFillers) close(fd);
  }

 private:
  rlimit FSaved{};
  std::vector<int> FFillers;
};

// With room for one more descriptor a lane, and not one more, many more
// files than lanes still digest: a file is closed before the next opens.
TEST_P(LaneManagerTest, KeepsNoMoreFilesOpenThanItHasLanes) {
  std::mt19937 random(7);
  const TPool pool(random);
  std::vector<std::u16string> names;
  for (int round = 0; round < 6; ++round)
    names.insert(names.end(), pool.Files().begin(), pool.Files().end());
  const TOutcome expected = OneAtATime(names);
  TOutcome outcome;
  {
    const TDescriptorRoom room(Lanes());
    outcome = Together(names);
  }
  EXPECT_EQ(outcome, expected) << outcome.Failure;
}

// With room for fewer files than lanes, a file that finds no descriptor
// waits for a lane to end; only without room for a single file is it that
// file's failure, as it is one file at a time.
TEST_P(LaneManagerTest, GoesOnWithFewerLanesWhenDescriptorsRunOut) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers probe memory through a pipe of their own; with no
  // descriptor left they report faults that are not there.
  GTEST_SKIP() << "needs free descriptors under the sanitizers";
#endif
  std::mt19937 random(8);
  const TPool pool(random);
  const std::vector<std::u16string>& names = pool.Files();
  const TOutcome expected = OneAtATime(names);
  const std::size_t fewer = std::max<std::size_t>(Lanes() - 1, 1);
  for (const std::size_t count : {std::size_t{1}, std::size_t{2}, fewer}) {
    const TDescriptorRoom room(count);
    const TOutcome outcome = Together(names);
    EXPECT_EQ(outcome, expected) << "room for " << count << ": " << outcome.Failure;
  }
  const TDescriptorRoom none(0);
  const TOutcome alone = OneAtATime(names);
  EXPECT_TRUE(alone.Failure.ends_with(". Too many open files")) << alone.Failure;
  EXPECT_EQ(Together(names), alone);
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, LaneManagerTest, testing::ValuesIn(LanesKernelIndices()),
                         LanesKernelName);

}  // namespace
