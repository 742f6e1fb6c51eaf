#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "digest/LaneManager.h"
#include "support/OneFileDigest.h"
#include "digest/FileReader.h"
#include "digest/MD5.h"
#include "driver/Lookup.h"
#include "filestream/FileStreamW.h"
#include "platform/RtlExceptions.h"
#include "platform/RtlStrings.h"
#include "platform/posix/SystemCalls.h"
#include "support/FakeKernel.h"
#include "support/KernelShim.h"
#include "support/Md5Reference.h"
#include "support/OwnReasons.h"
#include "support/PageCache.h"
#include "support/TempDir.h"

namespace {

std::string OpenFailure(const std::u16string& name, os::DWORD foundAttributes = 0) {
  try {
    TFileStreamW stream(name, kOpenReadDenyWrite, foundAttributes);
  } catch (const rtl::EFOpenError& failure) {
    return failure.Message();
  }
  return "opened";
}

// The same reasons whether the kind is told by name before the open or, for
// a name whose lookup found a regular file, by the descriptor after it.
TEST(PosixOpen, OnlyRegularFilesOpenAndEveryOtherKindFailsAtOnce) {
  TTempDir dir;
  dir.MakeDir("sub");
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.Path("sock");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  const std::string prefix = "TFileStreamW: Cannot open file \"";
  for (const os::DWORD found : {os::DWORD{0}, os::FILE_ATTRIBUTE_NORMAL}) {
    EXPECT_EQ(OpenFailure(dir.Wide("sub"), found),
              prefix + dir.Path("sub") + "\". Is a directory");
    EXPECT_EQ(OpenFailure(dir.Wide("fifo"), found),
              prefix + dir.Path("fifo") + "\". " + OwnReason(os::kErrorIsPipe));
    EXPECT_EQ(OpenFailure(dir.Wide("sock"), found),
              prefix + dir.Path("sock") + "\". " + OwnReason(os::kErrorIsSocket));
    EXPECT_EQ(OpenFailure(u"/dev/zero", found),
              prefix + "/dev/zero\". " + OwnReason(os::kErrorIsDevice));
  }
  close(sock);
}

// The failure names the path as it was tried: "link/.." is the parent of
// the link's target, not the folder holding the link.
TEST(PosixOpen, ARelativeMissingNameIsShownAfterTheCurrentDirectoryAsTried) {
  TTempDir dir;
  dir.MakeDir("deep");
  dir.MakeDir("deep/er");
  ASSERT_EQ(symlink("deep/er", dir.Path("link").c_str()), 0);
  const std::string previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  const std::string message = OpenFailure(u"link/../missing file");
  std::filesystem::current_path(previous);
  EXPECT_EQ(message, "TFileStreamW: Cannot open file \"" + dir.Path("link/../missing file") +
                         "\". No such file or directory");
}

// A writer waiting to open a FIFO goes on as soon as anyone opens it for
// reading, even to close it at once; the FIFO must be refused unopened,
// whether the open looks at the name itself, follows the lookup that found
// the FIFO, or was handed a lookup's record that need not be of this name
// (a pattern's match).
TEST(PosixOpen, AFifoIsRefusedWithoutReleasingAWaitingWriter) {
  struct TCase {
    const char* Name;
    bool LookedUp;
    os::DWORD Found;
  };
  const TCase cases[] = {
      {"fifo", false, 0},
      {"fifo", true, 0},
      {"fi*o", false, os::FILE_ATTRIBUTE_NORMAL},
  };
  for (const TCase& c : cases) {
    TTempDir dir;
    const std::string fifo = dir.Path(c.Name);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<pid_t> writerId{0};
    std::promise<void> released;
    std::future<void> writerOpened = released.get_future();
    std::thread writer([&] {
      writerId = static_cast<pid_t>(syscall(SYS_gettid));
      const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
      released.set_value();
      close(fd);
    });
    // The writer is waiting inside its open before the program tries the
    // FIFO: the kernel names where it sleeps, whatever the system call's
    // number is (an emulator runs the host's).
    const auto waitingInOpen = [&] {
      std::ifstream where("/proc/self/task/" + std::to_string(writerId.load()) + "/wchan");
      std::string name;
      return static_cast<bool>(where >> name) && name == "wait_for_partner";
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (writerId == 0 || !waitingInOpen()) {
      if (std::chrono::steady_clock::now() > deadline) {
        close(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        writer.join();
        FAIL() << "the writer never waited in its open";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    const std::u16string name = dir.Wide(c.Name);
    const os::DWORD found = c.LookedUp ? PathFactsW(name).Attributes : c.Found;
    EXPECT_EQ(OpenFailure(name, found),
              "TFileStreamW: Cannot open file \"" + fifo + "\". " + OwnReason(os::kErrorIsPipe))
        << c.Name << " " << found;
    EXPECT_EQ(writerOpened.wait_for(std::chrono::seconds(1)), std::future_status::timeout)
        << "the writer was let through: " << c.Name << " " << found;
    close(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    writer.join();
  }
}

// Others may read but not write: a writer already there makes the open a
// sharing conflict, where the kernel can tell (the file's owner or root).
TEST(PosixOpen, AFileOpenForWritingIsASharingConflictAndReadersMayShare) {
  TTempDir dir;
  dir.WriteFile("held", "content");
  const int writer = open(dir.Path("held").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(OpenFailure(dir.Wide("held")),
            "TFileStreamW: Cannot open file \"" + dir.Path("held") + "\". " +
                OwnReason(os::kErrorSharingViolation));
  close(writer);

  const int reader = open(dir.Path("held").c_str(), O_RDONLY);
  EXPECT_EQ(OpenFailure(dir.Wide("held")), "opened");
  close(reader);
}

// A name that holds wildcards is looked up as it stands first, so a file
// really named so wins over the pattern's matches.
TEST(PosixLookup, APatternTakesTheLiteralNameFirst) {
  TTempDir dir;
  dir.WriteFile("only.txt", "abc");
  EXPECT_EQ(PathFactsW(dir.Wide("on*.t?t")).Size, 3u);
  dir.WriteFile("on*.t?t", "literal");
  EXPECT_EQ(PathFactsW(dir.Wide("on*.t?t")).Size, 7u);
}

std::string ReadFailure(const std::u16string& name) {
  try {
    DigestOfFile(name);
  } catch (const rtl::EFReadError& failure) {
    return failure.Message();
  }
  return "digested";
}

// The system's own files as a user who can hold no lease on them meets
// them, for as long as it lives.
class TNoLease : public TKernelShim {
 public:
  TNoLease() { RefuseLeases = true; }
};

// The stamp of a file holds while it is only read, pseudo-files too, whose
// size is not their content.
TEST(PosixStream, CheckUnchangedHoldsWhileTheFileIsOnlyRead) {
  TTempDir dir;
  dir.WriteFile("a.txt", std::string(10000, 'a'));
  for (const std::u16string& name : {dir.Wide("a.txt"), std::u16string(u"/proc/self/status")}) {
    TFileStreamW stream(name, kOpenReadDenyWrite);
    char buffer[4096];
    while (stream.Read(buffer, sizeof buffer) > 0) {
    }
    EXPECT_NO_THROW(stream.CheckUnchanged()) << rtl::ToAnsi(name);
  }
}

// Moves the file's change time past the tick of a coarse file clock,
// without writing to it.
void ChangeMode(const std::string& path) {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
}

// Where nothing keeps writers out, any change of the file, a new mode as
// well as new content, breaks the stamp.
TEST(PosixStream, WithoutALeaseANewModeBreaksTheStamp) {
  TTempDir dir;
  dir.WriteFile("a.txt", std::string(10000, 'a'));
  const TNoLease noLease;
  TFileStreamW stream(dir.Wide("a.txt"), kOpenReadDenyWrite);
  ChangeMode(dir.Path("a.txt"));
  try {
    stream.CheckUnchanged();
    ADD_FAILURE() << "a changed file passed";
  } catch (const rtl::EFReadError& failure) {
    EXPECT_EQ(failure.Message(), "TFileStreamW: Cannot read file \"" + dir.Path("a.txt") +
                                     "\". " + OwnReason(os::kErrorFileChanged));
  }
}

// A lease no writer has asked for proves the file unwritten, so its stamp
// is not read again and a new mode alone passes; once a writer asks (and
// waits), the lease may run out before the reading ends, and the stamp is
// read again.
TEST(PosixStream, OnceAWriterAsksForALeasedFileItsStampIsReadAgain) {
  TTempDir dir;
  dir.WriteFile("a.txt", "content");
  const std::string path = dir.Path("a.txt");
  own::FILE_OPENED opened{};
  const os::HANDLE file = own::kSystemFiles.Open(dir.Wide("a.txt").c_str(), os::GENERIC_READ,
                                                 os::FILE_SHARE_READ, 0, &opened);
  ASSERT_GE(file, 0);
  ASSERT_TRUE(opened.WritersKeptOut) << "the owner of a local file gets a lease";
  ChangeMode(path);
  own::FILE_STAMP now{};
  ASSERT_TRUE(own::kSystemFiles.RefreshStamp(file, opened, &now));
  EXPECT_TRUE(now == opened.Stamp) << "unwritten, under a lease";
  EXPECT_TRUE(own::kSystemFiles.WritersStillKeptOut(file, opened));

  std::thread writer([&] {
    // The signal of the break is the reader's.
    sigset_t io;
    sigemptyset(&io);
    sigaddset(&io, SIGIO);
    pthread_sigmask(SIG_BLOCK, &io, nullptr);
    close(open(path.c_str(), O_WRONLY | O_CLOEXEC));
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (fcntl(static_cast<int>(file), F_GETLEASE) == F_RDLCK &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(own::kSystemFiles.RefreshStamp(file, opened, &now));
  EXPECT_FALSE(now == opened.Stamp) << "a writer asked: the stamp is read again";
  EXPECT_FALSE(own::kSystemFiles.WritersStillKeptOut(file, opened));
  own::kSystemFiles.Close(file);
  writer.join();
}

// The limit holds for the file that was opened, whatever its lookup said,
// and for a pseudo-file of size 0 that reads on and on.
TEST(PosixStream, AFileOverTheLimitIsRefusedAtOnce) {
  TTempDir dir;
  dir.SparseFile("huge.bin", 1ULL << 40);
  const std::string tooLarge = "\". " + OwnReason(os::kErrorFileTooLarge);
  EXPECT_EQ(ReadFailure(dir.Wide("huge.bin")),
            "TFileStreamW: Cannot read file \"" + dir.Path("huge.bin") + tooLarge);
  EXPECT_EQ(ReadFailure(u"/proc/self/pagemap"),
            "TFileStreamW: Cannot read file \"/proc/self/pagemap" + tooLarge);
}

// On this machine's own file system and clock: a file written just before
// it is read, without a lease, is read twice, one file at a time and in
// the lanes; with the lease, or once its window has passed, once.
TEST(PosixStream, OnlyAFileChangedJustBeforeAndWithoutALeaseIsReadTwice) {
  TTempDir dir;
  const std::string content(65536, 'x');
  const std::string hex = HexOf(content.data(), content.size());
  const std::u16string name = dir.Wide("file");
  const auto readings = [&](bool lease, std::size_t copies) {
    dir.WriteFile("file", content);
    const std::vector<std::u16string> names(copies, name);
    std::vector<TDigest> digests(copies);
    const TKernelShim shim;
    TKernelShim::RefuseLeases = !lease;
    DigestFiles(names, std::vector<os::DWORD>(copies, 0), digests);
    for (const TDigest& digest : digests) EXPECT_EQ(DigestToHex(digest), hex);
    return TKernelShim::Opens;
  };
  // The time stays in the window only when the file is read at once; a
  // busy machine may delay it.
  int fresh = 0;
  for (int attempt = 0; attempt < 3 && fresh != 6; ++attempt) fresh = readings(false, 3);
  EXPECT_EQ(fresh, 6) << "three names of a file changed just before, no lease";
  // Only where this kernel's lease sees every writer.
  struct statfs kind {};
  ASSERT_EQ(statfs(dir.Path().c_str(), &kind), 0);
  if (kind.f_type == 0xEF53 || kind.f_type == 0x01021994 || kind.f_type == 0x58465342 ||
      kind.f_type == 0x9123683E)
    EXPECT_EQ(readings(true, 1), 1) << "changed just before, leased: never reopened";

  {
    const TNoLease noLease;
    dir.WriteFile("file", content);
    struct stat info {};
    ASSERT_EQ(stat(dir.Path("file").c_str(), &info), 0);
    const own::FILE_STAMP stamp{0, 0, 0, info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec,
                                info.st_ctim.tv_sec * 1000000000 + info.st_ctim.tv_nsec};
    std::this_thread::sleep_for(std::chrono::nanoseconds(own::StampWindow(stamp, 1000000000)));
    EXPECT_EQ(DigestToHex(DigestOfFile(name)), hex);
    EXPECT_EQ(TKernelShim::Opens, 1) << "changed before its window, no lease";
  }
}

// Whether the first page of the file is in the page cache; the look does
// not read it in.
bool StartResident(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool resident = ResidentPages(fd, 1) != 0;
  close(fd);
  return resident;
}

void Evict(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  DropFromCache(fd, static_cast<std::size_t>(lseek(fd, 0, SEEK_END)));
  close(fd);
}

// How many of the process's descriptors are of files in the folder.
std::size_t OpenIn(const std::string& folder) {
  std::size_t count = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(fd.path(), ignored).string().rfind(folder, 0) == 0) ++count;
  }
  return count;
}

// The process's threads, by name.
std::vector<std::string> ThreadNames() {
  std::vector<std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.push_back(name);
  }
  return names;
}

// Files asked for ahead come into the page cache without the caller
// reading them, in batches larger than the layer opens at once: the small
// ones read through the ring where the system has one, the large ones
// and all without it asked for one by one. The ring leaves no worker
// thread behind, and every file is closed again.
TEST(PosixReadAhead, FilesAskedForComeIntoThePageCache) {
  for (const bool ring : {true, false}) {
    const TKernelShim shim;
    TKernelShim::NoRing = !ring;
    const TTempDir dir(SUMVANE_TEST_DISK_DIR);
    std::vector<std::u16string> names;
    for (int i = 0; i < 40; ++i) {
      const std::string name = "f" + std::to_string(i);
      dir.WriteFile(name, std::string(i == 7 ? 300000 : 1000 + 100 * i, static_cast<char>(i)));
      Evict(dir.Path(name));
      ASSERT_FALSE(StartResident(dir.Path(name))) << "this file system keeps " << name;
      names.push_back(dir.Wide(name));
    }
    const std::vector<os::DWORD> found(names.size(), os::FILE_ATTRIBUTE_NORMAL);
    own::kSystemFiles.ReadAhead(names, found);
    EXPECT_EQ(OpenIn(dir.Path()), 0u) << "ring " << ring;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < 40; ++i) {
      const std::string path = dir.Path("f" + std::to_string(i));
      while (!StartResident(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_TRUE(StartResident(path)) << "ring " << ring << ", file " << i;
    }
    for (const std::string& name : ThreadNames())
      EXPECT_EQ(name.rfind("iou-", 0), std::string::npos) << name;
    // Only ext4, XFS and Btrfs take the ring's reads without waiting, and
    // only a system with the ring (not an emulator of another processor)
    // takes any.
    struct statfs kind {};
    ASSERT_EQ(statfs(dir.Path().c_str(), &kind), 0);
    const bool ringKind = kind.f_type == 0xEF53 || kind.f_type == 0x58465342 ||
                          kind.f_type == 0x9123683E;
    io_uring_params params{};
    const int probe = os::posix::kSystemCalls.IoUringSetup(64, &params);
    if (probe >= 0) close(probe);
    EXPECT_EQ(TKernelShim::RingSubmissions > 0, ring && ringKind && probe >= 0)
        << "ring " << ring << ", file system " << std::hex << kind.f_type;
  }
}

// Out of handles, in the process or in the system, the lanes go on with
// fewer files open; any other failure of an open is the run's.
TEST(PosixStream, TheLanesGoOnWhereNoHandleIsFree) {
  for (const os::DWORD code : {os::DWORD{EMFILE}, os::DWORD{ENFILE}}) {
    TFakeKernel files;
    files.OpenLimit = 2;
    files.OutOfHandlesCode = static_cast<int>(code);
    std::vector<std::u16string> names;
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
      names.push_back(u"f" + rtl::ToWide(std::to_string(i)));
      const std::string content(1000u + static_cast<std::size_t>(i), static_cast<char>('a' + i));
      TFakeKernel::TFile& file = files.Add(names.back(), content);
      file.WriteTime = file.ChangeTime = files.Now - 60 * TFakeKernel::kSecond;
      expected.push_back(HexOf(content.data(), content.size()));
    }
    std::vector<TDigest> digests(names.size());
    EXPECT_NO_THROW(DigestFiles(names, std::vector<os::DWORD>(names.size(), 0), digests))
        << std::strerror(static_cast<int>(code));
    std::vector<std::string> hex;
    for (const TDigest& digest : digests) hex.push_back(DigestToHex(digest));
    EXPECT_EQ(hex, expected) << std::strerror(static_cast<int>(code));
    EXPECT_LE(files.MostOpen, 2u);
  }
  EXPECT_FALSE(own::Files().IsOutOfHandles(EACCES));
  EXPECT_FALSE(own::Files().IsOutOfHandles(ENOENT));
}

}  // namespace
