// Lookups of names by stat, with the one pattern the shell may hand over
// ('*' any run, '?' any one byte, in the last component only).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace os::posix {

bool HasWildcard(const std::string& name);

// The folder a lookup searches for the name whose last component starts at
// start: the current one for a bare name, the root for one just below it.
template <class Char>
std::basic_string_view<Char> FolderOfName(std::basic_string_view<Char> path, std::size_t start) {
  static constexpr Char kCurrent[] = {Char('.'), Char(0)};
  if (start == 0) return kCurrent;
  return path.substr(0, start == 1 ? 1 : start - 1);
}

}  // namespace os::posix
