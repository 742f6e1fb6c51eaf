// The lane manager on each many-message kernel, forced, against the
// one-file-at-a-time digest of the same names: the same digests, or the
// same failure (class, text and place) as the first failing file raises.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MD5LanesFixture.h"
#include "digest/LaneManager.h"
#include "support/OneFileDigest.h"
#include "digest/FileReader.h"
#include "digest/MD5.h"
#include "driver/Lookup.h"
#include "platform/FileLayer.h"
#include "platform/OwnErrors.h"
#include "platform/RtlExceptions.h"
#include "platform/RtlStrings.h"
#include "support/Md5Reference.h"
#include "support/KernelShim.h"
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
// few MiB) and random ones, more than the widest kernel's lanes, and the
// names that fail, as wide names.
class TPool {
 public:
  explicit TPool(std::mt19937& random)
      : FMixed(random, {0, 1, 55, 56, 63, 64, 65, kReadBlock - 1, kReadBlock, kReadBlock + 1,
                        3 * kReadBlock, 100000, (3 << 20) + 7},
               kMaxLanes, 70000) {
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

// A file whose lookup told no size is measured at its open: over the limit
// it is passed over, as its lookup would have marked it, even where it
// cannot be opened; any other failure stays the run's.
TEST_P(LaneManagerTest, FilesOfUntoldSizeOverTheLimitArePassedOver) {
  TTempDir dir;
  dir.WriteFile("small", "abc");
  dir.SparseFile("over", kFileSizeLimit + 1);
  dir.SparseFile("held", kFileSizeLimit + 1);
  const int writer = open(dir.Path("held").c_str(), O_WRONLY | O_CLOEXEC);
  dir.SparseFile("limit", kFileSizeLimit);
  const std::vector<std::u16string> names = {dir.Wide("over"), dir.Wide("small"), dir.Wide("held"),
                                             dir.Wide("limit")};
  const std::vector<os::DWORD> found(names.size(), os::FILE_ATTRIBUTE_NORMAL);
  const std::vector<std::uint32_t> untold(names.size(), kSizeUntold);
  std::vector<TDigest> digests(names.size());
  const std::vector<std::size_t> passedOver = DigestFiles(names, found, digests, untold);
  EXPECT_EQ(passedOver, (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(DigestToHex(digests[1]), HexOf("abc", 3));
  EXPECT_EQ(DigestToHex(digests[3]), "25E317773F308E446CC84C503A6D1F85");

  dir.WriteFile("held-small", "abc");
  const int smallWriter = open(dir.Path("held-small").c_str(), O_WRONLY | O_CLOEXEC);
  const std::vector<std::u16string> failing = {dir.Wide("over"), dir.Wide("held-small")};
  EXPECT_THROW(DigestFiles(failing, {found.data(), 2}, {digests.data(), 2}, {untold.data(), 2}),
               rtl::EFOpenError);
  close(smallWriter);
  close(writer);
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

// The same room kept by the kernel's calls instead: an open past it fails
// as one past the limit does. The sanitizers need free descriptors of
// their own, to probe memory through a pipe, which the real limit would
// take.
class TOpenRoom : public TKernelShim {
 public:
  explicit TOpenRoom(std::size_t count) { OpenLimit = count; }
};

#ifdef __SANITIZE_ADDRESS__
using TRoom = TOpenRoom;
#else
using TRoom = TDescriptorRoom;
#endif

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
  std::mt19937 random(8);
  const TPool pool(random);
  const std::vector<std::u16string>& names = pool.Files();
  const TOutcome expected = OneAtATime(names);
  const std::size_t fewer = std::max<std::size_t>(Lanes() - 1, 1);
  for (const std::size_t count : {std::size_t{1}, std::size_t{2}, fewer}) {
    const TRoom room(count);
    const TOutcome outcome = Together(names);
    EXPECT_EQ(outcome, expected) << "room for " << count << ": " << outcome.Failure;
  }
  const TRoom none(0);
  const TOutcome alone = OneAtATime(names);
  EXPECT_TRUE(alone.Failure.ends_with(". Too many open files")) << alone.Failure;
  EXPECT_EQ(Together(names), alone);
}

// The system's own files, counting the views it maps; asked to, a file is
// truncated (to half its size, or to nothing) as soon as it is mapped, by
// a user who can hold no lease on it.
class TMappedFiles : public TKernelShim {
 public:
  explicit TMappedFiles(bool noLease = false,
                        std::optional<std::uint64_t> truncateTo = std::nullopt) {
    RefuseLeases = noLease || truncateTo.has_value();
    TruncateMappedTo = truncateTo;
  }
};

// Files of a MiB and more, found in the page cache in folios larger than
// a fault maps around itself anyway, are digested through views of them,
// which the lanes read as they read the others: of each, only its first
// block is read.
TEST_P(LaneManagerTest, LargeCachedFilesAreMappedAndDigestAsTheyRead) {
  TTempDir dir;
  std::vector<std::u16string> names;
  std::vector<std::string> expected;
  std::mt19937 random(11);
  std::uint64_t readWhole = 0;
  for (const std::uint64_t size : {kMapFrom - 1, kMapFrom, kMapFrom + 63, 3 * kMapFrom + 7,
                                   std::uint64_t{100}, kMapFrom + 64}) {
    const TBytes bytes = RandomBytes(random, size);
    const std::string content(bytes.begin(), bytes.end());
    dir.WriteFile("f" + std::to_string(size), content);
    names.push_back(dir.Wide("f" + std::to_string(size)));
    expected.push_back(HexOf(content.data(), content.size()));
    readWhole += size < kMapFrom ? size : kReadBlock;
  }
  TMappedFiles mapped;
  TMappedFiles::PagesAFaultMaps = 512;
  EXPECT_EQ(Together(names).Hex, expected);
  EXPECT_EQ(TMappedFiles::Maps, 4);
  EXPECT_EQ(TMappedFiles::BytesRead, readWhole);
}

// Written in small pieces, a file sits in the page cache in folios of a
// page, where a fault maps no more than its fault-around and a view costs
// more than the read's copy: such files are read whole once a fault in
// their view has told, the same digests. As this kernel tells it of a file
// just written a page at a time, and as a page table tells it that shows
// a fault's 16 pages mapped.
TEST_P(LaneManagerTest, LargeFilesInSmallFoliosAreReadAndNotMapped) {
  TTempDir dir;
  std::vector<std::u16string> names;
  std::vector<std::string> expected;
  std::mt19937 random(12);
  std::uint64_t total = 0;
  for (const std::uint64_t size : {kMapFrom, 3 * kMapFrom + 7, std::uint64_t{100}}) {
    const TBytes bytes = RandomBytes(random, size);
    const std::string name = "f" + std::to_string(size);
    const int fd = open(dir.Path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    for (std::uint64_t at = 0; at < size; at += 4096) {
      const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(4096, size - at));
      ASSERT_EQ(write(fd, bytes.data() + at, piece), static_cast<ssize_t>(piece));
    }
    close(fd);
    names.push_back(dir.Wide(name));
    expected.emplace_back(HexOf(bytes.data(), bytes.size()));
    total += size;
  }
  const bool tableReadable = access("/proc/self/pagemap", R_OK) == 0;
  for (const bool toldByTheKernel : {true, false}) {
    if (toldByTheKernel && !tableReadable) continue;
    TMappedFiles mapped;
    if (!toldByTheKernel) TMappedFiles::PagesAFaultMaps = 16;
    EXPECT_EQ(Together(names).Hex, expected) << "told by the kernel " << toldByTheKernel;
    EXPECT_EQ(TMappedFiles::Maps, 2) << "told by the kernel " << toldByTheKernel;
    EXPECT_EQ(TMappedFiles::BytesRead, total) << "told by the kernel " << toldByTheKernel;
  }
}

// A file truncated while its view is digested ends the run as a file that
// shrank while it was read does: the same failure, in the same place; the
// files before it are digested, and no fault ends the process.
TEST_P(LaneManagerTest, AMappedFileTruncatedUnderItsViewFailsAsARead) {
  TTempDir dir;
  dir.WriteFile("small", "abc");
  dir.WriteFile("big", std::string(3 << 20, 'b'));
  const std::u16string big = dir.Wide("big");
  // The read path's failure for the same file: emptied after its first read.
  std::string readFailure;
  const void* readPlace = nullptr;
  try {
    const TMappedFiles noLease(true);
    TFileReader reader(big);
    std::vector<std::uint8_t> buffer(kReadBlock);
    reader.Read(buffer.data());
    ASSERT_EQ(truncate(dir.Path("big").c_str(), 0), 0);
    while (!reader.AtEnd()) reader.Read(buffer.data());
  } catch (const rtl::Exception& failure) {
    readFailure = FailureText(failure);
    readPlace = failure.RaiseAddress();
  }
  ASSERT_TRUE(readFailure.ends_with(OwnReason(os::kErrorFileChanged))) << readFailure;
  for (const std::uint64_t to : {std::uint64_t{0}, std::uint64_t{1} << 20}) {
    dir.WriteFile("big", std::string(3 << 20, 'b'));
    const TMappedFiles mapped(true, to);
    const TOutcome outcome = Together({dir.Wide("small"), big, dir.Wide("small")});
    EXPECT_EQ(outcome.Failure, readFailure) << "truncated to " << to;
    EXPECT_EQ(outcome.Place, readPlace);
    EXPECT_EQ(TMappedFiles::Maps, 1);
  }
}

// A fault outside the views, or in no guard, ends the process as ever.
TEST(MappedViews, AFaultElsewhereStillEndsTheProcess) {
  TTempDir dir;
  dir.WriteFile("big", std::string(3 << 20, 'b'));
  dir.WriteFile("other", std::string(1 << 20, 'o'));
  for (const bool guarded : {false, true}) {
    const pid_t child = fork();
    if (child == 0) {
      // A view of the program's own first, so that its fault handler is in,
      // whatever folios the page cache holds the file in.
      const TKernelShim shim;
      TKernelShim::PagesAFaultMaps = 512;
      own::FILE_OPENED opened{};
      const os::HANDLE file = own::Files().Open(rtl::ToWide(dir.Path("big")).c_str(),
                                                os::GENERIC_READ, os::FILE_SHARE_READ, 0, &opened);
      if (own::Files().Map(file, 3 << 20) == nullptr) _exit(2);
      const int fd = open(dir.Path("other").c_str(), O_RDWR);
      auto* other = static_cast<volatile std::uint8_t*>(
          mmap(nullptr, 1 << 20, PROT_READ, MAP_SHARED, fd, 0));
      if (ftruncate(fd, 0) != 0) _exit(3);
      static volatile std::uint8_t* touched = other;
      const auto touch = [](void*) { (void)touched[4096]; };
      if (guarded) own::Files().GuardMappedReads(touch, nullptr);
      else touch(nullptr);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS)
        << (guarded ? "guarded: " : "unguarded: ") << status;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, LaneManagerTest, testing::ValuesIn(LanesKernelIndices()),
                         LanesKernelName);

}  // namespace
