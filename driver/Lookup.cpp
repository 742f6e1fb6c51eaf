/*
 * Looks a path up through a file search and condenses the record found into the facts that decide
 * how the path is treated.
 */
#include "../platform/OwnServices.h"
#include "Lookup.h"

std::u16string StripTrailingSlashW(std::u16string path) {
  if (!path.empty() && own::IsTrailingSlash(path.back())) path.pop_back();
  return path;
}

bool FindDataW(const std::u16string& path, os::WIN32_FIND_DATAW& data) {
  data = os::WIN32_FIND_DATAW{};
  const os::HANDLE search =
      os::FindFirstFileW(StripTrailingSlashW(path).c_str(), &data);
  if (search == os::INVALID_HANDLE_VALUE) {
    data = os::WIN32_FIND_DATAW{};
    return false;
  }
  os::FindClose(search);
  return true;
}

TPathFacts PathFactsW(const std::u16string& path) {
  os::WIN32_FIND_DATAW data;
  const bool found = FindDataW(path, data);
  // The size saturates: 5 GiB has high part 1 and low part 0x40000000, which alone would pass for
  // 1 GiB.
  return {found && (data.dwFileAttributes & os::FILE_ATTRIBUTE_DIRECTORY) != 0,
          data.nFileSizeHigh != 0 ? 0xFFFFFFFFu : data.nFileSizeLow, data.dwFileAttributes};
}
