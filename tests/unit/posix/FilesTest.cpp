#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "digest/LaneManager.h"
#include "digest/FileDigest.h"
#include "digest/FileReader.h"
#include "digest/MD5.h"
#include "driver/Lookup.h"
#include "filestream/FileStreamW.h"
#include "platform/RtlExceptions.h"
#include "platform/RtlStrings.h"
#include "support/Md5Reference.h"
#include "support/OwnReasons.h"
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

// The stamp of a file holds while it is only read, pseudo-files too, whose
// size is not their content; any change of the file, a new mode as well as
// new content, breaks it.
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
  TFileStreamW stream(dir.Wide("a.txt"), kOpenReadDenyWrite);
  // Past the tick of a coarse file clock, so that the change shows in the
  // change time on every kernel.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(chmod(dir.Path("a.txt").c_str(), 0600), 0);
  try {
    stream.CheckUnchanged();
    ADD_FAILURE() << "a changed file passed";
  } catch (const rtl::EFReadError& failure) {
    EXPECT_EQ(failure.Message(), "TFileStreamW: Cannot read file \"" + dir.Path("a.txt") +
                                     "\". " + OwnReason(os::kErrorFileChanged));
  }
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

// The bytes this process has read so far, by any call.
std::uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// How often the file is read whole, in a child as the user uid, touched
// first when asked: 0 when a digest is wrong or fails. One file through
// DigestOfFile, or, with copies, that many copies of the name through the
// lane manager.
int ReadingsAs(uid_t uid, const std::string& path, const std::string& content, bool touch,
               std::size_t copies = 0) {
  const pid_t child = fork();
  if (child == 0) {
    if (uid != 0 && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(0);
    // So that the child may still read its own counters.
    prctl(PR_SET_DUMPABLE, 1);
    if (touch && utimensat(AT_FDCWD, path.c_str(), nullptr, 0) != 0) _exit(0);
    const std::string wanted = HexOf(content.data(), content.size());
    const std::uint64_t before = BytesRead();
    bool right = false;
    try {
      if (copies == 0) {
        right = DigestToHex(DigestOfFile(rtl::ToWide(path))) == wanted;
      } else {
        const std::vector<std::u16string> names(copies, rtl::ToWide(path));
        const std::vector<os::DWORD> found(copies, 0);
        std::vector<TDigest> digests(copies);
        DigestFiles(names, found, digests);
        right = std::all_of(digests.begin(), digests.end(),
                            [&](const TDigest& d) { return DigestToHex(d) == wanted; });
      }
    } catch (const rtl::Exception&) {
    }
    _exit(right ? static_cast<int>((BytesRead() - before) / content.size()) : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file changed just before it is read, by a user who can hold no lease
// on it, is read twice; one changed long enough before, or read by its
// owner, whose lease keeps writers out, once.
TEST(PosixStream, OnlyAFileChangedJustBeforeAndWithoutALeaseIsReadTwice) {
  if (geteuid() != 0) GTEST_SKIP() << "reading as another user needs root";
  constexpr uid_t kNobody = 65534;
  TTempDir dir;
  chmod(dir.Path().c_str(), 0755);
  const std::string content(65536, 'x');
  dir.WriteFile("file", content);
  // Anyone may write it, so that the other user can touch it.
  chmod(dir.Path("file").c_str(), 0666);
  // The time stays in the window only when the child opens the file at
  // once; a busy machine may delay it.
  int fresh = 0;
  for (int attempt = 0; attempt < 3 && fresh != 2; ++attempt)
    fresh = ReadingsAs(kNobody, dir.Path("file"), content, true);
  EXPECT_EQ(fresh, 2) << "changed just before, no lease";
  EXPECT_EQ(ReadingsAs(0, dir.Path("file"), content, true), 1) << "changed just before, leased";
  // In the lanes too, each name once more after the lanes are done.
  int lanes = 0;
  for (int attempt = 0; attempt < 3 && lanes != 6; ++attempt)
    lanes = ReadingsAs(kNobody, dir.Path("file"), content, true, 3);
  EXPECT_EQ(lanes, 6) << "three names of a file changed just before, no lease";

  struct stat info {};
  ASSERT_EQ(stat(dir.Path("file").c_str(), &info), 0);
  const bool wholeSeconds = info.st_ctim.tv_nsec == 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(wholeSeconds ? 2100 : 30));
  EXPECT_EQ(ReadingsAs(kNobody, dir.Path("file"), content, false), 1) << "changed before";
}

}  // namespace
