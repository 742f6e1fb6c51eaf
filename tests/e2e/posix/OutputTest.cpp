// The terminal form when its output cannot take the box: a full device, a
// closed descriptor, a pipe nobody reads any more, and a non-blocking pipe
// whose reader is slow. A box that was not shown must never pass for one
// that was. And closed standard streams, which the display connection
// must never take the place of.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/Cases.h"
#include "support/ProgramCommand.h"
#include "support/TempDir.h"

namespace {

// Replaces the child with the program, started on the arguments.
[[noreturn]] void ExecProgram(const std::vector<std::string>& args) {
  std::vector<std::string> words = ProgramCommand();
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

struct TRun {
  std::string Out, Err;
  int ExitCode = -1;  // -1: did not exit by itself
};

// What the child does to its standard output before the program starts.
using TStdoutSetup = std::function<void()>;

// Reads fd to its end; with a pause, slowly, in small pieces, so that a
// writer runs ahead of it.
std::string ReadAll(int fd, bool slowly) {
  std::string text;
  if (slowly) usleep(300000);
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, slowly ? 512 : sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    if (slowly) usleep(200);
  }
}

// Runs the program in dir, its standard error always read; its standard
// output goes where setup puts it (set up after the pipe of standard
// error, before the program starts), or into a pipe read here when setup
// is empty.
TRun RunWithStdout(const std::string& dir, const std::vector<std::string>& args,
         const TStdoutSetup& setup, bool readSlowly = false, bool nonBlocking = false) {
  int err[2], out[2];
  if (pipe2(err, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return {};
  if (nonBlocking) fcntl(out[1], F_SETFL, O_NONBLOCK);
  const pid_t child = fork();
  if (child == 0) {
    // The program must look after a closed pipe itself.
    signal(SIGPIPE, SIG_DFL);
    dup2(err[1], STDERR_FILENO);
    dup2(out[1], STDOUT_FILENO);
    if (setup) setup();
    if (chdir(dir.c_str()) != 0) _exit(127);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ExecProgram(args);
  }
  close(err[1]);
  close(out[1]);
  TRun run;
  run.Out = ReadAll(out[0], readSlowly);
  run.Err = ReadAll(err[0], false);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string WriteFailure(const std::string& reason) {
  return "sumvane: cannot write to standard output: " + reason + "\n";
}

class Output : public testing::Test {
 protected:
  void SetUp() override { FDir.WriteFile("a.txt", e2e::kAlpha); }
  TTempDir FDir;
};

// Every text the terminal form writes to standard output: the report, the
// about box, and the answers to --help and --version.
const std::vector<std::vector<std::string>> kEveryOutput = {
    {"a.txt"}, {}, {"--help"}, {"--version"}};

std::string Joined(const std::vector<std::string>& args) {
  std::string joined = "(";
  for (const std::string& arg : args) joined += arg + ";";
  return joined + ")";
}

TEST_F(Output, AFullDeviceFailsTheRunForEveryOutput) {
  for (const std::vector<std::string>& args : kEveryOutput) {
    const TRun run = RunWithStdout(FDir.Path(), args, [] {
      const int full = open("/dev/full", O_WRONLY);
      dup2(full, STDOUT_FILENO);
    });
    EXPECT_EQ(run.ExitCode, 1) << Joined(args);
    EXPECT_EQ(run.Err, WriteFailure("No space left on device")) << Joined(args);
  }
}

TEST_F(Output, AClosedStandardOutputFailsTheRunForEveryOutput) {
  for (const std::vector<std::string>& args : kEveryOutput) {
    const TRun run = RunWithStdout(FDir.Path(), args, [] { close(STDOUT_FILENO); });
    EXPECT_EQ(run.ExitCode, 1) << Joined(args);
    EXPECT_EQ(run.Err, WriteFailure("Bad file descriptor")) << Joined(args);
  }
}

TEST_F(Output, APipeNobodyReadsFailsTheRunWithoutASignal) {
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  close(pipeFds[0]);  // its only reader is gone before the program starts
  const TRun run = RunWithStdout(FDir.Path(), {"a.txt"},
                                 [&pipeFds] { dup2(pipeFds[1], STDOUT_FILENO); });
  close(pipeFds[1]);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, WriteFailure("Broken pipe"));
}

TEST_F(Output, AFailureReportWithNowhereToGoStillEndsTheRunAsAFailure) {
  const TRun run = RunWithStdout(FDir.Path(), {"missing"}, [] {
    close(STDOUT_FILENO);
    close(STDERR_FILENO);
  });
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "");
}

// The report of 2,000 files is far more than a pipe holds, so the program
// meets a full pipe many times over.
TEST_F(Output, ANonBlockingPipeWithASlowReaderGetsTheWholeReport) {
  const e2e::TCase many = e2e::ManyFilesCase(2000);
  for (const e2e::TFixture& f : many.Fixtures) FDir.WriteFile(f.Name, f.Content);
  std::string expected = many.Text;
  expected.replace(expected.find("{clipboard}"), 11,
                   "The MD5 hash could not be copied to the clipboard\n");
  const TRun run = RunWithStdout(FDir.Path(), many.Args, nullptr, true, true);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out.size(), expected.size());
  EXPECT_TRUE(run.Out == expected);
}

#ifdef SUMVANE_HAS_DESKTOP
// What descriptor fd of the process is, as its /proc entry names it.
std::string DescriptorTarget(pid_t pid, int fd) {
  char target[256];
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), target, sizeof target);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "(closed)";
}

// A display that takes the connection and never answers holds the program
// while it connects; by then its closed standard streams must have become
// /dev/null, or the connection would be one of them.
TEST_F(Output, AClosedStandardStreamIsNeverTheDisplayConnection) {
  const std::string socketPath = FDir.Path("display");
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);

  const pid_t child = fork();
  if (child == 0) {
    for (int fd = 0; fd <= 2; ++fd) close(fd);
    if (chdir(FDir.Path().c_str()) != 0) _exit(127);
    unsetenv("DISPLAY");
    unsetenv("GDK_BACKEND");
    setenv("WAYLAND_DISPLAY", socketPath.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", FDir.Path().c_str(), 1);
    ExecProgram({"a.txt"});
  }
  pollfd waiting{listener, POLLIN, 0};
  const bool connected = poll(&waiting, 1, 30000) == 1;
  const int connection = connected ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
  std::string targets[3];
  for (int fd = 0; fd <= 2; ++fd) targets[fd] = DescriptorTarget(child, fd);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (connection >= 0) close(connection);
  close(listener);
  ASSERT_TRUE(connected) << "the program never connected to the display";
  for (int fd = 0; fd <= 2; ++fd) EXPECT_EQ(targets[fd], "/dev/null") << "descriptor " << fd;
}
#endif

}  // namespace
