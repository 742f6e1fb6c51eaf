// Text into a caller's 8-bit buffer, as the Win32 services that fill one
// give it: cut to the buffer, and always ended by a NUL.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace os::posix {

// Copies as much of the text as fits before the NUL into the buffer of
// size bytes, and nothing into one of no size; the number of bytes copied.
inline std::size_t CopyToBuffer(std::string_view text, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  const std::size_t length = text.size() < size ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return length;
}

}  // namespace os::posix
