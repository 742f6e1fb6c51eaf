#include "Entries.h"

#include <algorithm>

#include "../digest/LaneManager.h"
#include "../digest/MD5.h"
#include "Lookup.h"

namespace {

// One lookup answers both questions; a second would only repeat it. Empty
// for a file to digest.
std::string MarkerOf(const std::u16string& path) {
  const TPathFacts facts = PathFactsW(path);
  if (facts.IsDirectory) return kDirectoryMarker;
  if (facts.Size > kFileSizeLimit) return kTooLargeMarker;
  return {};
}

// Every file to digest at once, side by side: the digests and a failure are
// those of one file after the other.
void DigestUnmarked(std::vector<TEntry>& entries) {
  std::vector<std::u16string> names;
  std::vector<TEntry*> unmarked;
  for (TEntry& entry : entries)
    if (entry.Text.empty()) {
      names.push_back(entry.Path);
      unmarked.push_back(&entry);
    }
  std::vector<TDigest> digests(names.size());
  DigestFiles(names, digests);
  for (std::size_t i = 0; i < unmarked.size(); ++i) unmarked[i]->Text = DigestToHex(digests[i]);
}

}  // namespace

std::vector<TEntry> ClassifyEntries(std::vector<std::u16string> files) {
  std::vector<TEntry> entries;
  entries.reserve(files.size());
  for (std::u16string& path : files) {
    std::string marker = MarkerOf(path);
    entries.push_back({std::move(path), std::move(marker)});
  }
  DigestUnmarked(entries);
  return entries;
}

void SortEntries(std::vector<TEntry>& entries) {
  // std::string compares its characters as unsigned bytes.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& a, const TEntry& b) { return a.Text < b.Text; });
}
