// Path rules of Linux: '/' is the only separator; full paths are folded
// textually, without resolving links.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "../OsApi.h"
#include "Errors.h"

namespace os {
namespace {

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Folds "." and ".." and repeated slashes of an absolute path; a trailing
// slash is kept, as the name asked for a directory.
std::string FoldPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string folded;
  for (const std::string& part : parts) folded += "/" + part;
  if (folded.empty() || (path.back() == '/' && !parts.empty())) folded += "/";
  return folded;
}

}  // namespace

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer,
                       LPSTR* filePart) {
  if (fileName == nullptr || *fileName == '\0') {
    SetLastError(ENOENT);
    return 0;
  }
  std::string path = fileName;
  if (path.front() != '/') {
    const std::string current = CurrentDirectory();
    if (current.empty()) {
      posix::SetLastErrno();
      return 0;
    }
    path = current + "/" + path;
  }
  const std::string full = FoldPath(path);
  if (buffer == nullptr || full.size() >= bufferLength)
    return static_cast<DWORD>(full.size() + 1);
  std::memcpy(buffer, full.c_str(), full.size() + 1);
  if (filePart != nullptr) {
    char* slash = std::strrchr(buffer, '/');
    *filePart = slash[1] == '\0' ? nullptr : slash + 1;
  }
  return static_cast<DWORD>(full.size());
}

bool IsNameDelimiter(WCHAR c) { return c == u'/'; }
bool IsTrailingSlash(WCHAR c) { return c == u'/'; }

}  // namespace os
