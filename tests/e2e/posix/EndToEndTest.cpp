// Runs the built program in its terminal form on each case of the shared
// table: the box's text arrives on standard output, or on standard error
// for the error box.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include <gtest/gtest.h>

#include "e2e/Cases.h"
#include "support/TempDir.h"

namespace e2e {
// Names a case by its title in test output.
void PrintTo(const TCase& c, std::ostream* out) { *out << c.Title; }
}  // namespace e2e

namespace {

using e2e::TCase;
using e2e::TFixture;
using e2e::TIcon;

struct TRun {
  std::string Out, Err;
  int ExitCode = -1;
};

// Runs the program in dir with args, reading both outputs to their end; a
// run that outlives the limit is killed and fails the case.
TRun RunProgram(const std::string& dir, const std::vector<std::string>& args) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (chdir(dir.c_str()) != 0) _exit(127);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::vector<char*> argv{const_cast<char*>(SUMVANE_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(SUMVANE_PROGRAM, argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  TRun run;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.Out, &run.Err};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(fds, 2, 1000) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  if (open > 0) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  run.ExitCode = open > 0 ? -2 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (int i = 0; i < 2; ++i)
    if (fds[i].fd >= 0) close(fds[i].fd);
  return run;
}

const std::map<std::string, std::string> kReasons = {
    {"missing", "No such file or directory"},
    {"pattern", "No such file or directory"},
    {"sharing",
     "The process cannot access the file because another process has it open for writing"},
    {"pipe", "The file is a named pipe, not a regular file"},
    {"device", "The file is a device, not a regular file"},
    {"io", "Input/output error"},
};

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string Expand(std::string text, const std::string& dir) {
  text = ReplaceAll(text, "{sep}", "/");
  text = ReplaceAll(text, "{dir}", dir);
  text = ReplaceAll(text, "{module}", "sumvane");
  text = ReplaceAll(text, "{clipboard}", "The MD5 hash could not be copied to the clipboard");
  for (const auto& [key, reason] : kReasons)
    text = ReplaceAll(text, "{reason:" + key + "}", reason);
  return text;
}

// The box's text as the terminal shows it.
std::string TerminalText(const std::string& text) {
  std::string lines = ReplaceAll(text, "\r\n", "\n");
  if (lines.empty() || lines.back() != '\n') lines += '\n';
  return lines;
}

// Keeps each file open for writing that the case asks to be held, for as
// long as the run lasts.
class THeldFiles {
 public:
  ~THeldFiles() {
    for (const int fd : FFds) close(fd);
  }
  void Hold(const std::string& path) { FFds.push_back(open(path.c_str(), O_WRONLY)); }

 private:
  std::vector<int> FFds;
};

void LayOut(const TTempDir& dir, const TCase& c, THeldFiles& held) {
  for (const TFixture& f : c.Fixtures) {
    switch (f.Kind) {
      case TFixture::File: dir.WriteFile(f.Name, f.Content); break;
      case TFixture::Directory: dir.MakeDir(f.Name); break;
      case TFixture::Sparse: dir.SparseFile(f.Name, f.Size); break;
      case TFixture::Fifo: ASSERT_EQ(mkfifo(dir.Path(f.Name).c_str(), 0600), 0); break;
      case TFixture::HeldForWriting:
        dir.WriteFile(f.Name, f.Content);
        held.Hold(dir.Path(f.Name));
        break;
    }
  }
}

void Check(const TCase& c) {
  SCOPED_TRACE(c.Title);
  TTempDir dir;
  THeldFiles held;
  LayOut(dir, c, held);
  std::vector<std::string> args;
  for (const std::string& arg : c.Args) args.push_back(Expand(arg, dir.Path()));
  TRun run = RunProgram(dir.Path(), args);
  run.Err = std::regex_replace(run.Err, std::regex(" at [0-9A-F]{8}\\."), " at {offset}.");

  const std::string expected = TerminalText(Expand(c.Text, dir.Path()));
  const bool error = c.Icon == TIcon::Error;
  EXPECT_EQ(run.ExitCode, c.ExitCode);
  EXPECT_EQ(run.Out, error ? "" : expected);
  EXPECT_EQ(run.Err, error ? expected : "");
}

class EndToEnd : public testing::TestWithParam<TCase> {};

TEST_P(EndToEnd, ShowsWhatTheCaseExpects) { Check(GetParam()); }

std::vector<TCase> LinuxTable() {
  std::vector<TCase> table;
  for (auto& c : e2e::SharedCases()) table.push_back(c);
  for (auto& c : e2e::LinuxCases()) table.push_back(c);
  table.push_back(e2e::ManyFilesCase(5000));
  return table;
}

std::string CaseName(const testing::TestParamInfo<TCase>& info) {
  std::string name;
  for (const char c : info.param.Title) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return std::to_string(info.index) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Table, EndToEnd, testing::ValuesIn(LinuxTable()), CaseName);

}  // namespace
