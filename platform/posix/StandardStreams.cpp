/*
 * Fills closed standard descriptors at start and later writes whole texts to them.
 * OpenStandardStreams must run before other descriptors are opened; it records in closedAtStart
 * what it found closed, and WriteStandardStream consults that record before writing. Its loop
 * retries interrupted writes, waits in AwaitRoom when the descriptor is full, and leaves through
 * FailToWrite on other errors.
 */
#include "StandardStreams.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "../OsApi.h"

namespace os::posix {
namespace {

bool closedAtStart[3] = {false, false, false};

bool IsClosed(int fd) { return fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

// Descriptors lower than fd are open by now, so open gives fd itself.
void OpenNullOn(int fd) {
  const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (null >= 0 && null != fd) {
    dup2(null, fd);
    close(null);
  }
}

// Says so on standard error where it still can, and fails the run.
[[noreturn]] void FailToWrite(int fd, int error) {
  // A failure on standard error itself has nowhere to be reported.
  if (fd != STDERR_FILENO && !closedAtStart[STDERR_FILENO]) {
    const std::string line = std::string("sumvane: cannot write to standard output: ") +
                             std::strerror(error) + "\n";
    const ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    static_cast<void>(ignored);
  }
  ExitProcess(1);
}

// Waits until a non-blocking descriptor takes more.
void AwaitRoom(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

void OpenStandardStreams() {
  // Ascending order matters: open returns the lowest free number, so with 0 and 1 closed, 0 must
  // be filled first.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (!IsClosed(fd)) continue;
    closedAtStart[fd] = true;
    OpenNullOn(fd);
  }
  std::signal(SIGPIPE, SIG_IGN);
}

bool WasClosedAtStart(int fd) {
  return fd >= STDIN_FILENO && fd <= STDERR_FILENO && closedAtStart[fd];
}

void WriteStandardStream(int fd, const std::string& text) {
  // /dev/null would accept the text and hide its loss, so this comes first.
  if (WasClosedAtStart(fd)) FailToWrite(fd, EBADF);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      AwaitRoom(fd);
      continue;
    }
    if (n <= 0) FailToWrite(fd, n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace os::posix
