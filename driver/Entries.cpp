#include "Entries.h"

#include <algorithm>

#include "../digest/MD5.h"
#include "Lookup.h"

namespace {

// One lookup answers both questions; a second would only repeat it.
std::string EntryText(const std::u16string& path) {
  const TPathFacts facts = PathFactsW(path);
  if (facts.IsDirectory) return kDirectoryMarker;
  if (facts.Size > kFileSizeLimit) return kTooLargeMarker;
  return FileDigestHex(path);
}

}  // namespace

std::vector<TEntry> ClassifyEntries(std::vector<std::u16string> files) {
  std::vector<TEntry> entries;
  entries.reserve(files.size());
  for (std::u16string& path : files) {
    std::string text = EntryText(path);
    entries.push_back({std::move(path), std::move(text)});
  }
  return entries;
}

void SortEntries(std::vector<TEntry>& entries) {
  // std::string compares its characters as unsigned bytes.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& a, const TEntry& b) { return a.Text < b.Text; });
}
