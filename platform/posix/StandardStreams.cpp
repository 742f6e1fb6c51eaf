#include "StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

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

}  // namespace

void OpenStandardStreams() {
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

}  // namespace os::posix
