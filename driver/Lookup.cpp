/*
 * Gathers what a run needs to know of its paths: those own::RegularByFolder reports as regular get
 * fixed facts, and the others a search each.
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
    // Cleared again, whatever the failed search wrote: PathFactsW reads size and attributes even
    // when nothing was found.
    data = os::WIN32_FIND_DATAW{};
    return false;
  }
  os::FindClose(search);
  return true;
}

TPathFacts PathFactsW(const std::u16string& path) {
  os::WIN32_FIND_DATAW data;
  const bool found = FindDataW(path, data);
  // A non-zero high half cannot fit the 32-bit size: high 1 with low 5 gives 0xFFFFFFFF, not 5.
  return {found && (data.dwFileAttributes & os::FILE_ATTRIBUTE_DIRECTORY) != 0,
          data.nFileSizeHigh != 0 ? 0xFFFFFFFFu : data.nFileSizeLow, data.dwFileAttributes};
}

std::vector<TPathFacts> PathFactsOfAll(std::span<const std::u16string> paths) {
  const std::vector<bool> regular = own::RegularByFolder(paths);
  std::vector<TPathFacts> facts;
  facts.reserve(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i)
    facts.push_back(regular[i] ? TPathFacts{false, 0, os::FILE_ATTRIBUTE_NORMAL, false}
                               : PathFactsW(paths[i]));
  return facts;
}
