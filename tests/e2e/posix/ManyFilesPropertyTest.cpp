// The program's whole outcome on random mixes of files, directories and
// names that fail (too large, missing, held open for writing, failing to
// read), against the outcome the test works out itself by digesting one
// file after the other: the same report, or the same failure, and the
// same exit code.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/OneFileDigest.h"
#include "digest/FileReader.h"
#include "digest/MD5.h"
#include "driver/Lookup.h"
#include "e2e/Cases.h"
#include "platform/RtlExceptions.h"
#include "platform/RtlProgram.h"
#include "platform/RtlStrings.h"
#include "support/MixedFiles.h"

extern char** environ;

namespace {

struct TOutcome {
  std::string Out, Err;
  int ExitCode = -1;
};

std::string TerminalLines(const std::string& text) {
  std::string lines = std::regex_replace(text, std::regex("\r\n"), "\n");
  if (lines.empty() || lines.back() != '\n') lines += '\n';
  // Where in the program a failure was raised differs from build to build.
  return std::regex_replace(lines, std::regex(" at [0-9A-F]{8}\\."), " at {offset}.");
}

std::string ReadAll(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// The program in its terminal form, both outputs caught in files.
TOutcome RunProgram(const TTempDir& dir, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, dir.Path(".out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, dir.Path(".err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0 && std::string(*e).rfind("WAYLAND_DISPLAY=", 0) != 0)
      env.emplace_back(*e);
  std::vector<char*> argv = {const_cast<char*>(SUMVANE_PROGRAM)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t child = 0;
  TOutcome outcome;
  if (posix_spawn(&child, SUMVANE_PROGRAM, &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    outcome.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  outcome.Out = ReadAll(dir.Path(".out"));
  outcome.Err = TerminalLines(ReadAll(dir.Path(".err")));
  return outcome;
}

// The report of the entries, worked out here rather than by the program's
// own sort and report: the texts in ascending unsigned byte order (so
// too-large entries, then directories, then digests), equal texts in the
// order given, each digest marked against the one before. The names in
// these mixes are plain ASCII, shown as they are.
std::string ExpectedReport(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::map<std::string, std::vector<std::string>> byText;
  for (const auto& [name, text] : entries) byText[text].push_back(name.substr(name.rfind('/') + 1));
  std::string report = "MD5 sums for " + std::to_string(entries.size()) + " files:\n";
  int number = 0;
  std::string previous;
  for (const auto& [text, names] : byText)
    for (const std::string& name : names) {
      ++number;
      if (text == "!") {
        report += " " + std::to_string(number) + ". " + name + " is too large!\n";
      } else if (text == "*") {
        report += " " + std::to_string(number) + ". " + name + " is a directory!\n";
      } else {
        report += e2e::Digested(number, text, name,
                                previous.empty()   ? ""
                                : previous == text ? e2e::kEqual
                                                   : e2e::kNotEqual);
        previous = text;
      }
    }
  return report;
}

// What one file after the other gives: each path looked up and, unless
// marked, digested before the next is looked at; the first failure ends
// the run. Each mix holds two files that differ, so no digest is copied.
TOutcome OneAtATime(const std::vector<std::string>& args) {
  std::vector<std::pair<std::string, std::string>> entries;
  try {
    for (const std::string& arg : args) {
      const std::u16string path = rtl::ToWide(arg);
      const TPathFacts facts = PathFactsW(path);
      entries.emplace_back(arg, facts.IsDirectory            ? "*"
                                : facts.Size > kFileSizeLimit ? "!"
                                                              : DigestToHex(DigestOfFile(path)));
    }
  } catch (const rtl::Exception& failure) {
    return {"", TerminalLines(rtl::UnhandledFailureText(failure.ClassName(), "sumvane", 0, failure.Message())), 1};
  }
  return {TerminalLines(ExpectedReport(entries)), TerminalLines(""), 0};
}

// Mostly files, with a directory or a failing name now and then; the first
// two files always differ. One mix in four names the pool's folder so often
// that the program reads the folder for their kinds.
std::vector<std::string> Mix(const TMixedFiles& pool, std::mt19937& random) {
  const std::vector<std::string>& files = pool.Files();
  const std::vector<std::string>& failing = pool.Failing();
  const bool many = random() % 4 == 0;
  const std::size_t count =
      std::uniform_int_distribution<std::size_t>(many ? 100 : 0, many ? 160 : 60)(random);
  std::vector<std::string> args;
  for (std::size_t i = 0; i < count; ++i)
    args.push_back(random() % 10 == 0 ? failing[random() % failing.size()]
                                      : files[random() % files.size()]);
  for (const std::string& file : {files[1], files[2]})
    args.insert(args.begin() + static_cast<std::ptrdiff_t>(random() % (args.size() + 1)), file);
  return args;
}

TEST(ManyFiles, TheWholeOutcomeIsThatOfOneFileAfterTheOther) {
  std::mt19937 random(12);
  const TMixedFiles pool(
      random, {0, 3, 56, 64, 4096, kReadBlock - 1, kReadBlock, kReadBlock + 1, 100003, (2 << 20) + 1},
      20, 20000);
  for (int round = 0; round < 40; ++round) {
    const std::vector<std::string> args = Mix(pool, random);
    const TOutcome expected = OneAtATime(args);
    const TOutcome run = RunProgram(pool.Dir(), args);
    EXPECT_EQ(run.ExitCode, expected.ExitCode) << "round " << round;
    EXPECT_EQ(run.Out, expected.Out) << "round " << round;
    EXPECT_EQ(run.Err, expected.Err) << "round " << round;
  }
}

}  // namespace
