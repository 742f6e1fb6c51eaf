#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "filestream/FileStreamW.h"
#include "platform/RtlExceptions.h"
#include "support/TempDir.h"

namespace {

std::string OpenFailure(const std::u16string& name) {
  try {
    TFileStreamW stream(name, 0x20);
  } catch (const rtl::EFOpenError& failure) {
    return failure.Message();
  }
  return "opened";
}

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
  EXPECT_EQ(OpenFailure(dir.Wide("sub")), prefix + dir.Path("sub") + "\". Is a directory");
  EXPECT_EQ(OpenFailure(dir.Wide("fifo")),
            prefix + dir.Path("fifo") + "\". The file is a named pipe, not a regular file");
  EXPECT_EQ(OpenFailure(dir.Wide("sock")),
            prefix + dir.Path("sock") + "\". The file is a socket, not a regular file");
  EXPECT_EQ(OpenFailure(u"/dev/zero"),
            prefix + "/dev/zero\". The file is a device, not a regular file");
  close(sock);
}

TEST(PosixOpen, ARelativeMissingNameIsShownAsAFullPath) {
  TTempDir dir;
  const std::string previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  const std::string message = OpenFailure(u"./sub/../missing file");
  std::filesystem::current_path(previous);
  EXPECT_EQ(message, "TFileStreamW: Cannot open file \"" + dir.Path("missing file") +
                         "\". No such file or directory");
}

// Others may read but not write: a writer already there makes the open a
// sharing conflict, where the kernel can tell (the file's owner or root).
TEST(PosixOpen, AFileOpenForWritingIsASharingConflictAndReadersMayShare) {
  TTempDir dir;
  dir.WriteFile("held", "content");
  const int writer = open(dir.Path("held").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(OpenFailure(dir.Wide("held")),
            "TFileStreamW: Cannot open file \"" + dir.Path("held") +
                "\". The process cannot access the file because another process "
                "has it open for writing");
  close(writer);

  const int reader = open(dir.Path("held").c_str(), O_RDONLY);
  EXPECT_EQ(OpenFailure(dir.Wide("held")), "opened");
  close(reader);
}

}  // namespace
