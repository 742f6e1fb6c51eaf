#include "Lookup.h"

std::u16string StripTrailingSlashW(std::u16string path) {
  if (!path.empty() && os::IsTrailingSlash(path.back())) path.pop_back();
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

bool IsDirectoryW(const std::u16string& path) {
  os::WIN32_FIND_DATAW data;
  return FindDataW(path, data) &&
         (data.dwFileAttributes & os::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::uint32_t FileSizeW(const std::u16string& path) {
  os::WIN32_FIND_DATAW data;
  FindDataW(path, data);
  return data.nFileSizeHigh != 0 ? 0xFFFFFFFFu : data.nFileSizeLow;
}

std::u16string ExtractNameW(const std::u16string& path) {
  std::size_t start = path.size();
  while (start > 0 && !os::IsNameDelimiter(path[start - 1])) --start;
  return path.substr(start);
}
