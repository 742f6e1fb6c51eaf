// A caller that hands the program one end of a socket pair, as libraries
// that spawn programs do for an extra channel, and reads the other end to
// its end of file:
//   socket-pair-caller PROGRAM ARG...  runs the program with the one end
//       open; once the program has ended, prints "eof after N ms" (N from
//       the program's end) or "no eof within 5000 ms", and ends with the
//       program's exit code.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kWaitMilliseconds = 5000;

// Whether the descriptor reads its end of file before the deadline.
bool ReadsEnd(int fd, TClock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    if (left <= 0) return false;
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: socket-pair-caller PROGRAM ARG...\n", stderr);
    return 2;
  }
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 2;
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);  // the caller's own end stays here
  pid_t child = 0;
  if (posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) return 2;
  close(ends[1]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return 2;
  const auto ended = TClock::now();
  if (ReadsEnd(ends[0], ended + std::chrono::milliseconds(kWaitMilliseconds))) {
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - ended);
    std::printf("eof after %lld ms\n", static_cast<long long>(took.count()));
  } else {
    std::printf("no eof within %d ms\n", kWaitMilliseconds);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
