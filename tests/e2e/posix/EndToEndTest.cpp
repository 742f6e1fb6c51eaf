// Runs the built program in its terminal form on each case of the shared
// table: the box's text arrives on standard output, or on standard error
// for the error box.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include <gtest/gtest.h>

#include "e2e/Cases.h"
#include "e2e/Runner.h"
#include "support/OwnReasons.h"
#include "support/ProgramCommand.h"
#include "support/TempDir.h"

namespace {

using e2e::TCase;
using e2e::TFixture;
using e2e::TIcon;
using e2e::TOutcome;

struct TRun {
  std::string Out, Err;
  int ExitCode = -1;
};

// The program, or, for a run as an unprivileged user, the tool that drops
// root's rights first; then the emulator of a cross build, if any; then the
// arguments.
std::vector<std::string> CommandFor(const std::string& program,
                                    const std::vector<std::string>& args, bool unprivileged) {
  std::vector<std::string> command;
  if (unprivileged)
    command = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
  std::vector<std::string> start = ProgramCommand();
  start.back() = program;  // the program itself or its copy
  command.insert(command.end(), start.begin(), start.end());
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// What the runner does to a running program; false when it could not.
using TDuring = std::function<bool(pid_t)>;

// Runs the command in dir, reading both outputs to their end; a run that
// outlives the limit is killed and fails the case. Missed tells that the
// action while it ran could not be done.
TRun RunProgram(const std::string& dir, const std::vector<std::string>& command,
                const std::vector<std::string>& fileSystem, const TDuring& during,
                bool& missed) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (chdir(dir.c_str()) != 0) _exit(127);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (!fileSystem.empty()) {
      setenv("LD_PRELOAD", SUMVANE_FILE_SYSTEM_SHIM, 1);
      // A sanitized program wants its run-time first; the stand-in only
      // passes calls on, so the order does not matter to it.
      const char* sanitizer = getenv("ASAN_OPTIONS");
      const std::string options = std::string(sanitizer != nullptr ? sanitizer : "") +
                                  ":verify_asan_link_order=0";
      setenv("ASAN_OPTIONS", options.c_str(), 1);
    }
    for (const std::string& setting : fileSystem) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  // The program writes only when it ends, so its outputs can wait.
  missed = during && !during(child);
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

// What the placeholders stand for on Linux.
const e2e::TPlaceholders kLinuxPlaceholders = {
    "/",
    "sumvane",
    "The MD5 hash could not be copied to the clipboard",
    {
        {"missing", "No such file or directory"},
        {"pattern", "No such file or directory"},
        {"sharing", OwnReason(os::kErrorSharingViolation)},
        {"pipe", OwnReason(os::kErrorIsPipe)},
        {"device", OwnReason(os::kErrorIsDevice)},
        {"io", "Input/output error"},
        {"loop", "Too many levels of symbolic links"},
        {"denied", "Permission denied"},
        {"isdir", "Is a directory"},
        {"toolong", "File name too long"},
        {"changed", OwnReason(os::kErrorFileChanged)},
        {"toolarge", OwnReason(os::kErrorFileTooLarge)},
    }};

std::string Expand(const std::string& text, const std::string& dir) {
  return e2e::Expand(text, dir, kLinuxPlaceholders);
}

// The box's text as the terminal shows it.
std::string TerminalText(const std::string& text) {
  std::string lines = e2e::ReplaceAll(text, "\r\n", "\n");
  if (lines.empty() || lines.back() != '\n') lines += '\n';
  return lines;
}

// What the terminal shows of an outcome: an error box's text is cut to the
// box's limit of characters first (UTF-8 here: bytes that continue a
// character count for none), unless it leaves a part of the path out.
std::string ShownText(const TOutcome& outcome, const std::string& dir) {
  constexpr std::size_t kErrorBoxLimit = 1023;
  std::string text = Expand(outcome.Text, dir);
  std::size_t end = 0;
  for (std::size_t characters = 0; end < text.size(); ++end)
    if (e2e::BeginsCharacter(text, end) && characters++ == kErrorBoxLimit) break;
  if (outcome.Icon == TIcon::Error && text.find(e2e::kElided) == std::string::npos)
    text.resize(end);
  return TerminalText(text);
}

// Whether an output is the expected text, which may leave a part out.
bool Matches(const std::string& output, const std::string& expected) {
  return expected.find(e2e::kElided) == std::string::npos ? output == expected
                                                           : e2e::ShowsElided(output, expected);
}

bool Shows(const TRun& run, const TOutcome& outcome, const std::string& dir) {
  const std::string expected = ShownText(outcome, dir);
  const bool error = outcome.Icon == TIcon::Error;
  return run.ExitCode == outcome.ExitCode && Matches(run.Out, error ? "" : expected) &&
         Matches(run.Err, error ? expected : "");
}

// The lower-case digest the run offered the clipboard: the terminal form
// has none to put it on and says so in place of the confirmation, after
// listing the agreed digest. Empty when the run offered none. What the
// desktop's clipboard then holds is the desktop check's to read
// (tests/desktop/desktop-cases), on a display of its own.
std::string ClipboardOffered(const std::string& out) {
  const std::string said = "\n" + kLinuxPlaceholders.Clipboard + "\n";
  if (!out.ends_with(said)) return "";
  static const std::regex kFirstDigest("\n [0-9]+\\. ([0-9A-F]{32})\n");
  std::smatch found;
  if (!std::regex_search(out, found, kFirstDigest)) return "";
  std::string digest = found[1];
  for (char& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return digest;
}

// Each byte of the changing file's pattern, as the case table describes it.
std::string ChangingContent() {
  std::string content(e2e::kChangingSize, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251);
  return content;
}

// Files, and directories on the way to them, made step by step from dirFd
// so that no path handed to the system exceeds its limit.
void WriteNested(const std::string& root, const std::string& name, const std::string& content) {
  int fd = open(root.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
  std::size_t start = 0;
  for (std::size_t slash = name.find('/'); slash != std::string::npos;
       start = slash + 1, slash = name.find('/', start)) {
    const std::string part = name.substr(start, slash - start);
    mkdirat(fd, part.c_str(), 0755);
    const int next = openat(fd, part.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  const int file = openat(fd, name.substr(start).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0) << name.substr(start);
  ASSERT_EQ(write(file, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  close(file);
  close(fd);
}

// Removes everything below dirFd, however deep, by names relative to it.
void RemoveBelow(int dirFd) {
  DIR* dir = fdopendir(dirFd);
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (unlinkat(dirfd(dir), name.c_str(), 0) == 0) continue;
    const int sub = openat(dirfd(dir), name.c_str(), O_DIRECTORY | O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (sub >= 0) RemoveBelow(sub);
    unlinkat(dirfd(dir), name.c_str(), AT_REMOVEDIR);
  }
  closedir(dir);
}

// A case's folder, emptied before it is removed, so that trees too deep
// for a path of their own go too.
class TCaseDir : public TTempDir {
 public:
  ~TCaseDir() { RemoveBelow(open(Path().c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC)); }
};

// The processes that keep files open or change them for as long as the
// run lasts; all of them end with it.
class THelpers {
 public:
  THelpers() = default;
  THelpers(const THelpers&) = delete;
  THelpers& operator=(const THelpers&) = delete;
  ~THelpers() {
    for (const int fd : FFds) close(fd);
    for (const pid_t pid : FPids) kill(pid, SIGKILL);
    for (const pid_t pid : FPids) waitpid(pid, nullptr, 0);
  }

  void Hold(const std::string& path) { FFds.push_back(open(path.c_str(), O_WRONLY)); }

  // A writer that waits in its open of the FIFO for a reader to come; the
  // program must refuse the FIFO without being that reader.
  void StartFifoWriter(const std::string& path) {
    Start([path] {
      close(open(path.c_str(), O_WRONLY | O_CLOEXEC));
      _exit(0);
    });
    FFifoWriters.push_back(FPids.back());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!WaitsInOpen(FPids.back()) && std::chrono::steady_clock::now() < deadline) usleep(1000);
  }
  bool FifoWritersStillWait() const {
    for (const pid_t pid : FFifoWriters)
      if (!WaitsInOpen(pid)) return false;
    return true;
  }

  // Runs body in a child process of its own.
  template <class Body>
  void Start(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
      body();
      _exit(0);
    }
    FPids.push_back(pid);
  }

 private:
  // The kernel names where a process sleeps, whatever the system call's
  // number is (an emulator runs the host's).
  static bool WaitsInOpen(pid_t pid) {
    std::ifstream where("/proc/" + std::to_string(pid) + "/wchan");
    std::string name;
    return static_cast<bool>(where >> name) && name == "wait_for_partner";
  }

  std::vector<int> FFds;
  std::vector<pid_t> FPids;
  std::vector<pid_t> FFifoWriters;
};

constexpr useconds_t kChangePause = 3000;

// Appends the pattern chunk by chunk; each write opens and closes the file,
// as a program saving in pieces would.
void StartGrowing(THelpers& helpers, const std::string& path) {
  std::ofstream(path, std::ios::binary).flush();
  helpers.Start([path, content = ChangingContent()] {
    for (std::size_t at = 0; at < content.size(); at += e2e::kChangingChunk) {
      const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
      if (write(fd, content.data() + at, e2e::kChangingChunk) < 0) _exit(1);
      close(fd);
      usleep(kChangePause);
    }
  });
}

void StartShrinking(THelpers& helpers, const TTempDir& dir, const std::string& name) {
  dir.WriteFile(name, ChangingContent());
  helpers.Start([path = dir.Path(name)] {
    for (auto size = static_cast<off_t>(e2e::kChangingSize); size > 0;) {
      size -= static_cast<off_t>(e2e::kChangingChunk);
      if (truncate(path.c_str(), size) != 0) _exit(1);
      usleep(kChangePause);
    }
  });
}

// Swaps the file with its partner, a directory or a FIFO, in one atomic
// step, over and over: the name always exists, as one or the other.
void StartSwapping(THelpers& helpers, const TTempDir& dir, const TFixture& f) {
  dir.WriteFile(f.Name, f.Content);
  const std::string path = dir.Path(f.Name);
  const std::string partner = dir.Path("." + f.Name + ".partner");
  if (f.Kind == TFixture::SwappedWithDirectory)
    ASSERT_EQ(mkdir(partner.c_str(), 0755), 0);
  else if (f.Kind == TFixture::SwappedWithLarge)
    dir.SparseFile("." + f.Name + ".partner", f.Size);
  else
    ASSERT_EQ(mkfifo(partner.c_str(), 0600), 0);
  ASSERT_EQ(renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, partner.c_str(), RENAME_EXCHANGE), 0)
      << std::strerror(errno);
  helpers.Start([path, partner] {
    while (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, partner.c_str(), RENAME_EXCHANGE) == 0) {
    }
  });
}

// /proc/PID/stat's state of the process: 'T' once it is stopped, 'Z' or
// nothing once it has ended.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string line(std::istreambuf_iterator<char>(stat), {});
  const std::size_t end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : 'Z';
}

// Where the process's open file of that path stands; -1 while it has none.
std::int64_t ReadPosition(pid_t pid, const std::string& path) {
  const std::string proc = "/proc/" + std::to_string(pid);
  DIR* fds = opendir((proc + "/fd").c_str());
  if (fds == nullptr) return -1;
  std::int64_t position = -1;
  while (const dirent* entry = readdir(fds)) {
    char target[4096];
    const ssize_t n = readlinkat(dirfd(fds), entry->d_name, target, sizeof target);
    if (n <= 0 || std::string(target, static_cast<std::size_t>(n)) != path) continue;
    std::ifstream info(proc + "/fdinfo/" + entry->d_name);
    std::string key;
    if (info >> key >> position && key == "pos:") break;
    position = -1;
  }
  closedir(fds);
  return position;
}

// The files below folder the process holds open, by their paths.
std::vector<std::string> OpenFilesBelow(pid_t pid, const std::string& folder) {
  std::vector<std::string> open;
  const std::string fd = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(fd)) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.starts_with(folder + "/")) open.push_back(target);
  }
  return open;
}

// Stops the program over and over until it is stopped with part of the
// file read and part not, changes the file then (or sees that it is the
// only file of its folder still open), and lets it go on. False when the
// program got through its read before that could be done.
bool ChangeWhileRead(pid_t pid, const TFixture& f, const std::string& path) {
  const auto size = static_cast<std::int64_t>(f.Size);
  for (;;) {
    kill(pid, SIGSTOP);
    char state = ProcessState(pid);
    while (state != 'T' && state != 'Z') state = ProcessState(pid);
    const std::int64_t position = state == 'T' ? ReadPosition(pid, path) : -1;
    const bool within = position > 0 && position < size;
    if (within && f.Kind == TFixture::WatchedWhileRead) {
      EXPECT_EQ(OpenFilesBelow(pid, std::filesystem::path(path).parent_path().string()),
                std::vector<std::string>{path});
    } else if (within) {
      const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
      const std::string ones(4096, '\xFF');
      // New bytes where the program has read and where it has not yet.
      const bool changed =
          f.Kind == TFixture::TruncatedWhileRead
              ? ftruncate(fd, 0) == 0
              : pwrite(fd, ones.data(), ones.size(), 0) == 4096 &&
                    pwrite(fd, ones.data(), ones.size(), size - 4096) == 4096;
      close(fd);
      EXPECT_TRUE(changed) << std::strerror(errno);
    }
    kill(pid, SIGCONT);
    if (within) return true;
    if (state == 'Z' || position >= size) return false;
    usleep(200);
  }
}

void LayOut(const TTempDir& dir, const TFixture& f, THelpers& helpers) {
  const std::string path = dir.Path(f.Name);
  switch (f.Kind) {
    case TFixture::File:
      if (f.Name.find('/') == std::string::npos)
        dir.WriteFile(f.Name, f.Content);
      else
        WriteNested(dir.Path(), f.Name, f.Content);
      break;
    case TFixture::Directory: dir.MakeDir(f.Name); break;
    case TFixture::Sparse: dir.SparseFile(f.Name, f.Size); break;
    case TFixture::Fifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      helpers.StartFifoWriter(path);
      break;
    case TFixture::HeldForWriting:
      dir.WriteFile(f.Name, f.Content);
      helpers.Hold(path);
      break;
    case TFixture::Symlink: ASSERT_EQ(symlink(f.Content.c_str(), path.c_str()), 0); break;
    case TFixture::Unreadable:
      dir.WriteFile(f.Name, f.Content);
      ASSERT_EQ(chmod(path.c_str(), 0), 0);
      break;
    case TFixture::Growing: StartGrowing(helpers, path); break;
    case TFixture::Shrinking: StartShrinking(helpers, dir, f.Name); break;
    case TFixture::SwappedWithDirectory:
    case TFixture::SwappedWithFifo:
    case TFixture::SwappedWithLarge: StartSwapping(helpers, dir, f); break;
    case TFixture::TruncatedWhileRead:
    case TFixture::RewrittenWhileRead:
    case TFixture::WatchedWhileRead: {
      dir.SparseFile(f.Name, f.Size);
      // An old write time, so that any write shows in it even where the
      // file clock is coarse.
      const timespec times[2] = {{0, UTIME_OMIT}, {946684800, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
      break;
    }
  }
}

bool HasKind(const TCase& c, TFixture::TKind kind) {
  for (const TFixture& f : c.Fixtures)
    if (f.Kind == kind) return true;
  return false;
}

const TFixture* ChangedWhileRead(const TCase& c) {
  for (const TFixture& f : c.Fixtures)
    if (f.Kind == TFixture::TruncatedWhileRead || f.Kind == TFixture::RewrittenWhileRead ||
        f.Kind == TFixture::WatchedWhileRead)
      return &f;
  return nullptr;
}

// Root reads every file, so a file nobody may read is tried by a user who
// is nobody, in a folder that user can enter.
bool RunsUnprivileged(const TCase& c, const TTempDir& dir) {
  if (!HasKind(c, TFixture::Unreadable) || geteuid() != 0) return false;
  chmod(dir.Path().c_str(), 0755);
  return true;
}

// A file changed while it is read is read by a program that can hold no
// lease on it, as one of another user's would be: a lease would hold the
// change until the program is done.
std::vector<std::string> FileSystemOf(const TCase& c) {
  if (c.FileSystem.empty() && ChangedWhileRead(c) != nullptr) return {"SUMVANE_SHIM_LEASE=EACCES"};
  return c.FileSystem;
}

// A copy of the program in the case's folder, for a user who may not be
// able to reach the build tree.
std::string ProgramFor(const TTempDir& dir, bool unprivileged) {
  if (!unprivileged) return SUMVANE_PROGRAM;
  dir.MakeDir(".program");
  const std::string copy = dir.Path(".program/sumvane");
  std::filesystem::copy_file(SUMVANE_PROGRAM, copy);
  chmod(dir.Path(".program").c_str(), 0755);
  chmod(copy.c_str(), 0755);
  return copy;
}

// How a run went: it showed the case's own outcome, or one of its OrElse
// ones, or the runner missed the moment it had to act in.
enum class TShown { Own, Other, Missed };

TShown CheckOnce(const TCase& c) {
  TCaseDir dir;
  THelpers helpers;
  for (const TFixture& f : c.Fixtures) {
    LayOut(dir, f, helpers);
    if (testing::Test::HasFatalFailure()) return TShown::Own;
  }
  std::vector<std::string> args;
  for (const std::string& arg : c.Args) args.push_back(Expand(arg, dir.Path()));
  const bool unprivileged = RunsUnprivileged(c, dir);
  TDuring during;
  if (const TFixture* f = ChangedWhileRead(c))
    // The program's descriptor names the file by its path without links.
    during = [f, path = std::filesystem::canonical(dir.Path(f->Name)).string()](pid_t pid) {
      return ChangeWhileRead(pid, *f, path);
    };
  bool missed = false;
  TRun run = RunProgram(dir.Path(), CommandFor(ProgramFor(dir, unprivileged), args, unprivileged),
                        FileSystemOf(c), during, missed);
  if (missed) return TShown::Missed;
  EXPECT_TRUE(helpers.FifoWritersStillWait()) << "a FIFO's waiting writer was let go";
  run.Err = std::regex_replace(run.Err, std::regex(" at [0-9A-F]{8}\\."), " at {offset}.");

  const TOutcome expected{c.Icon, c.Text, c.ExitCode};
  if (c.OrElse.empty()) {
    const std::string text = ShownText(expected, dir.Path());
    const bool error = c.Icon == TIcon::Error;
    EXPECT_EQ(run.ExitCode, c.ExitCode);
    EXPECT_EQ(ClipboardOffered(run.Out), c.Clipboard) << "the digest offered the clipboard";
    EXPECT_EQ(run.Out, error ? "" : text);
    if (text.find(e2e::kElided) != std::string::npos)
      EXPECT_TRUE(Matches(run.Err, text)) << "standard error:\n" << run.Err << "\nexpected:\n" << text;
    else
      EXPECT_EQ(run.Err, error ? text : "");
    return TShown::Own;
  }
  if (Shows(run, expected, dir.Path())) {
    EXPECT_EQ(ClipboardOffered(run.Out), c.Clipboard) << "the digest offered the clipboard";
    return TShown::Own;
  }
  bool shown = false;
  for (const TOutcome& other : c.OrElse) shown = shown || Shows(run, other, dir.Path());
  EXPECT_TRUE(shown) << "exit code " << run.ExitCode << "\nstandard output:\n"
                     << run.Out << "\nstandard error:\n" << run.Err;
  return TShown::Other;
}

void Check(const TCase& c) {
  SCOPED_TRACE(c.Title);
  if (c.Tries > 0) {
    for (int i = 0; i < c.Tries && !testing::Test::HasFailure(); ++i)
      if (CheckOnce(c) == TShown::Own) return;
    if (!testing::Test::HasFailure())
      ADD_FAILURE() << "the case's own outcome did not show in " << c.Tries << " runs";
    return;
  }
  // A changing file meets the program at a different moment on each run; a
  // run whose moment the runner missed is run again.
  const int runs = c.OrElse.empty() ? 1 : 8;
  int judged = 0;
  for (int tries = 0; judged < runs && tries < 20 && !testing::Test::HasFailure(); ++tries)
    if (CheckOnce(c) != TShown::Missed) ++judged;
  if (judged < runs && !testing::Test::HasFailure())
    ADD_FAILURE() << "the program could not be stopped part way through its read";
}

class EndToEnd : public testing::TestWithParam<TCase> {};

TEST_P(EndToEnd, ShowsWhatTheCaseExpects) { Check(GetParam()); }

std::vector<TCase> LinuxTable() {
  std::vector<TCase> all = e2e::SharedCases();
  for (auto& c : e2e::LinuxCases()) all.push_back(c);
  all.push_back(e2e::ManyFilesCase(5000));
  for (auto& c : e2e::HostileCases()) all.push_back(c);
  for (auto& c : e2e::ShownNameCases()) all.push_back(c);
  for (auto& c : e2e::ReadStateCases()) all.push_back(c);
  std::vector<TCase> table;
  for (auto& c : all)
    if ((c.Platforms & e2e::kLinux) != 0) table.push_back(c);
  return table;
}

INSTANTIATE_TEST_SUITE_P(Table, EndToEnd, testing::ValuesIn(LinuxTable()), e2e::CaseName);

}  // namespace
