#include "ReadAhead.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "FileSystemKinds.h"
#include "Names.h"
#include "Opens.h"
#include "StartReads.h"
#include "SystemCalls.h"

namespace os::posix {
namespace {

// A file's start only, so that many files asked for ahead hold little of
// the page cache; the kernel's own read-ahead follows a reading from there.
constexpr off_t kReadAheadBytes = 1 << 20;
// How many files are held open at once to be asked for: one ring
// submission's worth.
constexpr std::size_t kFilesOpenAtOnce = 16;

// Opens the file to ask for, if it is still a regular file; -1 when not.
// The name is looked at through a descriptor that opens nothing (O_PATH),
// and only a regular file is then opened, through that descriptor, so
// that no FIFO's waiting writer is released and no device opened ahead,
// whatever the name has become since its lookup. Without /proc nothing is
// asked for: the hint is not worth a race.
int OpenToAskFor(LPCWSTR fileName, DWORD foundAttributes, struct stat& info) {
  const std::string path = WideToBytes(fileName);
  if (!FoundRegularByName(path, foundAttributes)) return -1;
  const int look = Sys().Open(path.c_str(), O_PATH | O_CLOEXEC);
  if (look < 0) return -1;
  int fd = -1;
  if (Sys().Fstat(look, &info) == 0 && S_ISREG(info.st_mode)) {
    char reopen[32];
    std::snprintf(reopen, sizeof reopen, "/proc/self/fd/%d", look);
    fd = Sys().Open(reopen, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }
  Sys().Close(look);
  return fd;
}

// Files up to a MiB on a disk the ring reads well go into one submission;
// the others, and all where the system has no ring, are asked for one by
// one. The hint brings a file's pages in one by one, in folios of a page,
// which every later reading of them pays for; the ring's reads leave them
// as a reader would.
void AskFor(int fd, const struct stat& info) {
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const auto device = static_cast<std::uint64_t>(info.st_dev);
  if (size <= kRingAskedUpTo && FileSystemKindOf(fd, device).RingStartsReads &&
      QueueStartRead(fd, size))
    return;
  Sys().Fadvise(fd, 0, kReadAheadBytes, POSIX_FADV_WILLNEED);
}

}  // namespace

void ReadAhead(std::span<const std::u16string> names, std::span<const DWORD> foundAttributes) {
  for (std::size_t start = 0; start < names.size(); start += kFilesOpenAtOnce) {
    int asked[kFilesOpenAtOnce];
    std::size_t opened = 0;
    const std::size_t end = std::min(names.size(), start + kFilesOpenAtOnce);
    for (std::size_t i = start; i < end; ++i) {
      struct stat info {};
      const int fd = OpenToAskFor(names[i].c_str(), foundAttributes[i], info);
      if (fd < 0) continue;
      AskFor(fd, info);
      asked[opened++] = fd;
    }
    SubmitStartReads();
    for (std::size_t i = 0; i < opened; ++i) Sys().Close(asked[i]);
  }
}

}  // namespace os::posix
