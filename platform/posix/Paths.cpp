// Path rules of Linux: '/' is the only separator.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "../OwnServices.h"
#include "../OsApi.h"
#include "Buffers.h"

namespace os {
namespace {

// Doubles the buffer while getcwd reports ERANGE; any other failure gives an empty string.
std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

// Makes a name absolute by prefixing the current directory; dot segments and repeated slashes stay
// as they are.
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer,
                       LPSTR* filePart) {
  if (fileName == nullptr || *fileName == '\0') {
    SetLastError(ENOENT);
    return 0;
  }
  std::string full = fileName;
  if (full.front() != '/') {
    const std::string current = CurrentDirectory();
    // The root already ends in a slash, so "a" there becomes "/a", not "//a".
    if (!current.empty()) full = (current == "/" ? current : current + "/") + full;
  }
  // The terminator needs room too: "/tmp/a" has 6 characters, so a bufferLength of 6 returns 7 and
  // leaves buffer and filePart untouched.
  if (buffer == nullptr || full.size() >= bufferLength)
    return static_cast<DWORD>(full.size() + 1);
  posix::CopyToBuffer(full, buffer, bufferLength);
  if (filePart != nullptr) {
    char* slash = std::strrchr(buffer, '/');
    char* name = slash == nullptr ? buffer : slash + 1;
    *filePart = *name == '\0' ? nullptr : name;
  }
  return static_cast<DWORD>(full.size());
}


}  // namespace os

// The program's own services (OwnServices.h).
namespace own {
using namespace os;

bool IsNameDelimiter(WCHAR c) { return c == u'/'; }

bool IsTrailingSlash(WCHAR c) { return c == u'/'; }

}  // namespace own
