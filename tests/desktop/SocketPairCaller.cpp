// A caller that hands the program one end of a socket pair, as libraries
// that spawn programs do for an extra channel, and reads the other end to
// its end of file:
//   socket-pair-caller FD PROGRAM ARG...  runs the program with the one end
//       open as descriptor FD (3 or more); once the program has ended,
//       prints "eof after N ms" (N from the program's end) or "no eof
//       within 5000 ms", and ends with the program's exit code.
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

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
  const int handed = argc < 3 ? -1 : std::atoi(argv[1]);
  if (handed <= STDERR_FILENO) {
    std::fputs("usage: socket-pair-caller FD PROGRAM ARG...\n", stderr);
    return 2;
  }
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return 2;
  // The caller's own end stays here; the other is the program's at FD
  // alone, as dup2 gives the copy no close-on-exec.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], handed);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[2], &actions, nullptr, argv + 2, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return 2;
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
