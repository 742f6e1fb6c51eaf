// Signals that the program's fault handler must leave alone: one that some
// process sends rather than a fault in a view raises ends the run as the
// default action would, whatever the program has mapped.
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ProgramCommand.h"
#include "support/TempDir.h"

namespace {

// /proc/PID/stat's state of the process: 'T' once it is stopped, 'Z' or
// nothing once it has ended.
char StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string line(std::istreambuf_iterator<char>(stat), {});
  const std::size_t end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : 'Z';
}

char StopAndWait(pid_t pid) {
  kill(pid, SIGSTOP);
  char state = StateOf(pid);
  while (state != 'T' && state != 'Z') state = StateOf(pid);
  return state;
}

// Where the process maps the file; 0 while it maps none of it.
std::uintptr_t ViewOf(pid_t pid, const std::string& path) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.ends_with(" " + path)) return std::stoull(line.substr(0, line.find('-')), nullptr, 16);
  return 0;
}

pid_t StartProgram(const std::string& file) {
  const pid_t child = fork();
  if (child == 0) {
    // Ended as the default action ends it, with no core left behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::vector<std::string> words = ProgramCommand();
    words.push_back(file);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The reports are not what this test looks at.
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// How a bus error is sent to the program, whose view of the file starts at
// the given address.
using TSend = void (*)(pid_t, std::uintptr_t);

struct TSender {
  const char* Name;
  TSend Send;
};

// sigqueue's own way in, which lets the sender fill the fields a fault
// keeps its address in.
void QueueNaming(pid_t pid, std::uintptr_t address) {
  siginfo_t info{};
  info.si_signo = SIGBUS;
  info.si_code = SI_QUEUE;
  info.si_addr = reinterpret_cast<void*>(address);
  syscall(SYS_rt_sigqueueinfo, pid, SIGBUS, &info);
}

const TSender kSenders[] = {
    {"kill", [](pid_t pid, std::uintptr_t) { kill(pid, SIGBUS); }},
    {"sigqueue", [](pid_t pid, std::uintptr_t) { sigqueue(pid, SIGBUS, sigval{}); }},
    {"tgkill", [](pid_t pid, std::uintptr_t) { syscall(SYS_tgkill, pid, pid, SIGBUS); }},
    {"sigqueue naming an address in the view", QueueNaming},
};

// Stops the program over and over until it holds the file's view, then
// sends the signal and lets it go on. The status it ended with, or -1 when
// it got through its read before the view could be seen.
int SendWhileMapped(const std::string& file, TSend send) {
  const pid_t child = StartProgram(file);
  bool sent = false;
  while (!sent) {
    const char state = StopAndWait(child);
    if (state == 'Z') break;
    if (const std::uintptr_t view = ViewOf(child, file)) {
      send(child, view);
      sent = true;
    }
    kill(child, SIGCONT);
    if (!sent) usleep(200);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return sent ? status : -1;
}

std::string Ending(int status) {
  return WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status))
                           : "ended by signal " + std::to_string(WTERMSIG(status));
}

TEST(Signals, ASentBusErrorEndsARunThatHasMappedAFile) {
  TTempDir dir;
  // Large enough to be mapped, written just now and so in the page cache.
  dir.WriteFile("big", std::string(48 << 20, 'b'));
  // The view is named by the file's path without links.
  const std::string big = std::filesystem::canonical(dir.Path("big")).string();
  for (const TSender& sender : kSenders) {
    int status = -1;
    for (int tries = 0; tries < 20 && status == -1; ++tries)
      status = SendWhileMapped(big, sender.Send);
    // The program maps only a file it has found cached, which it asks
    // preadv2; an emulator without that call (qemu-user here) tells it
    // nothing, so it maps none. A native run always maps such a file.
    if (status == -1 && ProgramCommand().size() > 1)
      GTEST_SKIP() << "the emulated program maps no file here";
    if (status == -1) {
      ADD_FAILURE() << sender.Name << ": the program was never seen holding the file's view";
      continue;
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS)
        << sender.Name << ": " << Ending(status);
  }
}

}  // namespace
