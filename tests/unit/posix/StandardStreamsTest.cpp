// The standard streams at start: each closed one gets /dev/null, so that no
// descriptor opened later takes its number, and the layer remembers it was
// closed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/StandardStreams.h"

namespace {

// In a child of its own, as it closes the test's own streams: bit k of the
// exit code is set when check k fails.
int InChildWithClosed(const std::vector<int>& closed) {
  const pid_t child = fork();
  if (child == 0) {
    for (const int fd : closed) close(fd);
    os::posix::OpenStandardStreams();
    int failures = 0;
    for (int fd = 0; fd <= 2; ++fd) {
      const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
      if (fcntl(fd, F_GETFD) == -1) failures |= 1 << fd;
      if (os::posix::WasClosedAtStart(fd) != wasClosed) failures |= 8 << fd;
    }
    const int next = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (next <= 2) failures |= 64;
    _exit(failures);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardStreams, ClosedOnesAreFilledAndRemembered) {
  const std::vector<std::vector<int>> cases = {{}, {0}, {1}, {2}, {1, 2}, {0, 1, 2}, {0, 2}};
  for (const std::vector<int>& closed : cases)
    EXPECT_EQ(InChildWithClosed(closed), 0) << closed.size();
}

}  // namespace
