// The last component of a path by the platform's rule (IsNameDelimiter),
// for the run-time library, the driver and the POSIX layer's lookups alike.
// 8-bit paths are taken byte by byte.
#pragma once

#include <cstddef>
#include <string>

#include "OwnServices.h"

namespace os {

// Where the text after the directory part of the path begins.
template <class Char>
std::size_t FileNameStart(const std::basic_string<Char>& path) {
  std::size_t start = path.size();
  const auto delimits = [](Char c) {
    if constexpr (sizeof(Char) == 1) return own::IsNameDelimiter(static_cast<unsigned char>(c));
    else return own::IsNameDelimiter(static_cast<WCHAR>(c));
  };
  while (start > 0 && !delimits(path[start - 1])) --start;
  return start;
}

// The text after the directory part of the path.
template <class Char>
std::basic_string<Char> ExtractFileName(const std::basic_string<Char>& path) {
  return path.substr(FileNameStart(path));
}

}  // namespace os
