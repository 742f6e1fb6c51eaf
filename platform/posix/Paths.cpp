// Path rules of Linux: '/' is the only separator.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "../OwnServices.h"
#include "../OsApi.h"
#include "Buffers.h"
#include "Names.h"

namespace os {
namespace {

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  // Only ERANGE means the buffer was too small and is worth doubling; any other failure gives an
  // empty string, which FullPath takes as no directory known.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// The name must not be empty, which both callers check first. Nothing is resolved: "." and ".."
// parts stay as written, and without a current directory a relative name comes back unchanged.
std::string FullPath(std::string name) {
  if (name.front() == '/') return name;
  const std::string current = CurrentDirectory();
  if (current.empty()) return name;
  return (current == "/" ? current : current + "/") + name;
}

}  // namespace

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer,
                       LPSTR* filePart) {
  if (fileName == nullptr || *fileName == '\0') {
    SetLastError(ENOENT);
    return 0;
  }
  const std::string full = FullPath(fileName);
  // The size returned here counts the terminator, the one on success does not: "/tmp/a" returns 7
  // for a buffer of 6 and 6 for a buffer of 7. filePart is left unset here.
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

DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart) {
  if (fileName == nullptr || *fileName == u'\0') {
    SetLastError(ENOENT);
    return 0;
  }
  const std::string bytes = FullPath(posix::WideToBytes(fileName));
  // The joining is done in bytes, as the system gives the directory; lengths from here on count
  // UTF-16 units.
  const std::u16string full = posix::BytesToWide(bytes.data(), bytes.size());
  if (buffer == nullptr || full.size() >= bufferLength)
    return static_cast<DWORD>(full.size() + 1);
  std::copy(full.begin(), full.end(), buffer);
  buffer[full.size()] = u'\0';
  if (filePart != nullptr) {
    // With no slash, rfind gives npos, and adding 1 wraps to 0, so the whole name is the file
    // part.
    const std::size_t name = full.rfind(u'/') + 1;
    *filePart = name == full.size() ? nullptr : buffer + name;
  }
  return static_cast<DWORD>(full.size());
}

}  // namespace os

// The program's own services (OwnServices.h).
namespace own {
using namespace os;

bool IsNameDelimiter(WCHAR c) { return c == u'/'; }

WCHAR PathSeparator() { return u'/'; }

bool IsTrailingSlash(WCHAR c) { return c == u'/'; }

}  // namespace own
