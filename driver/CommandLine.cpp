/*
 * One scanner serves both uses: CommandArgW stops it early for a single argument, while
 * SplitFilesW lets it run to the end and drops the program's path and the empty arguments.
 */
#include "CommandLine.h"

#include <limits>

#include "../platform/OsApi.h"

std::vector<std::u16string> SplitCommandLineW(const std::u16string& line,
                                              std::size_t last) {
  std::vector<std::u16string> arguments(1);
  bool inQuotes = false;
  for (const char16_t c : line) {
    if (c == u'"') {
      inQuotes = !inQuotes;
    } else if (c == u' ' && !inQuotes) {
      // The space after argument last ends the scan: with last 1, "a b c" stops at the second
      // space with a and b. The largest size_t never stops it.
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
  for (std::size_t i = 1; i < arguments.size(); ++i)
    if (!arguments[i].empty()) files.push_back(std::move(arguments[i]));
  return files;
}

std::vector<std::u16string> CommandFilesW() { return SplitFilesW(os::GetCommandLineW()); }
