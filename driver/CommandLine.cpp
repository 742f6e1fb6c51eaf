/*
 * Cuts a command line into arguments and keeps the non-empty ones after the first as the run's
 * files. The functions that take no line fetch the process's own and hand it to the splitters.
 */
#include "CommandLine.h"

#include <algorithm>
#include <limits>

#include "../platform/OsApi.h"

std::vector<std::u16string> SplitCommandLineW(const std::u16string& line,
                                              std::size_t last) {
  std::vector<std::u16string> arguments(1);
  // One argument a space at most: reserved, so that thousands of names are
  // not moved again at every growth, each move into fresh pages.
  const auto spaces = static_cast<std::size_t>(std::count(line.begin(), line.end(), u' '));
  // The smaller is taken before one is added: SplitFilesW passes the largest size_t as last, which
  // would wrap to 0.
  arguments.reserve(std::min(last, spaces) + 1);
  bool inQuotes = false;
  for (const char16_t c : line) {
    if (c == u'"') {
      inQuotes = !inQuotes;
    } else if (c == u' ' && !inQuotes) {
      // With last = 1, "a b c" stops at its second space, two arguments held and the rest unread.
      if (arguments.size() > last) break;
      arguments.emplace_back();
    } else {
      arguments.back() += c;
    }
  }
  return arguments;
}

std::u16string CommandArgW(std::size_t k) {
  std::vector<std::u16string> arguments = SplitCommandLineW(os::GetCommandLineW(), k);
  return k < arguments.size() ? std::move(arguments[k]) : std::u16string();
}

std::vector<std::u16string> SplitFilesW(const std::u16string& line) {
  std::vector<std::u16string> arguments =
      SplitCommandLineW(line, std::numeric_limits<std::size_t>::max());
  std::vector<std::u16string> files;
  files.reserve(arguments.size());
  for (std::size_t i = 1; i < arguments.size(); ++i)
    if (!arguments[i].empty()) files.push_back(std::move(arguments[i]));
  return files;
}

std::vector<std::u16string> CommandFilesW() { return SplitFilesW(os::GetCommandLineW()); }
