/*
 * Answers a file search with at most one result. The name is first asked for as it stands; only
 * when that fails is a pattern in its last component matched against its folder's entries. Names
 * turn from UTF-16 to bytes on the way in, and back when the result is filled.
 */
#include "Lookups.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "../FileNames.h"
#include "../OsApi.h"
#include "Errors.h"
#include "Names.h"
#include "SystemCalls.h"

namespace os {
namespace {

// Lookups keep no state, so every successful search shares one handle.
constexpr HANDLE kSearchHandle = 1;

// Matches a name against a pattern where '*' is any run and '?' any one
// byte; nothing else is special.
bool MatchesPattern(const char* pattern, const char* name) {
  // The last '*' seen, and where in the name its run ends so far. On a mismatch that run grows by
  // one byte and the rest is tried again: "a*bc" on "abbc" fails at the second b with an empty
  // run, then matches with a run of "b".
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || *pattern == *name) {
      ++pattern, ++name;
    } else if (star != nullptr) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

void FillFindData(const struct stat& info, const std::string& name,
                  WIN32_FIND_DATAW* data) {
  *data = WIN32_FIND_DATAW{};
  if (S_ISDIR(info.st_mode)) {
    data->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
  } else {
    data->dwFileAttributes = S_ISREG(info.st_mode) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_DEVICE;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
  }
  const std::u16string wide = posix::BytesToWide(name.data(), name.size());
  // A longer name is cut; the zeroes set above end it.
  const std::size_t length = std::min<std::size_t>(wide.size(), MAX_PATH - 1);
  std::copy_n(wide.begin(), length, data->cFileName);
}

// The first entry of the pattern's directory that matches it.
bool FindFirstMatch(const std::string& path, std::string& match) {
  const std::size_t start = FileNameStart(path);
  const std::string directory(posix::FolderOfName<char>(path, start));
  const std::string pattern = path.substr(start);
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (MatchesPattern(pattern.c_str(), entry->d_name)) {
      // The caller passes one string as both path and match, so the new name is built whole before
      // it replaces the old.
      match = path.substr(0, start) + entry->d_name;
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

namespace posix {
bool HasWildcard(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}
}  // namespace posix

HANDLE FindFirstFileW(LPCWSTR fileName, WIN32_FIND_DATAW* findData) {
  std::string path = posix::WideToBytes(fileName);
  struct stat info {};
  if (posix::Sys().Stat(path.c_str(), &info) != 0) {
    // Kept before the pattern search, whose own calls change errno: a search that finds nothing
    // reports why the name itself failed.
    posix::SetLastErrno();
    // The lstat lets a pattern find a link whose target is gone; named outright, such a link
    // fails.
    if (!posix::HasWildcard(ExtractFileName(path)) || !FindFirstMatch(path, path) ||
        (posix::Sys().Stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0))
      return INVALID_HANDLE_VALUE;
  }
  FillFindData(info, ExtractFileName(path), findData);
  return kSearchHandle;
}

BOOL FindClose(HANDLE findFile) { return findFile == kSearchHandle; }

}  // namespace os
