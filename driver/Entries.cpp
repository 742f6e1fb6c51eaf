#include "Entries.h"

#include <algorithm>
#include <numeric>

#include "../digest/FileReader.h"
#include "../digest/LaneManager.h"
#include "../digest/MD5.h"
#include "Lookup.h"

namespace {

// One lookup answers both questions; a second would only repeat it. Empty
// for a file to digest.
std::string MarkerOf(const TPathFacts& facts) {
  if (facts.IsDirectory) return kDirectoryMarker;
  if (facts.Size > kFileSizeLimit) return kTooLargeMarker;
  return {};
}

// Every file to digest at once, side by side: the digests and a failure are
// those of one file after the other. Each open is handed its lookup's
// attributes, so that it need not look at the name again.
void DigestUnmarked(std::vector<TEntry>& entries, const std::vector<os::DWORD>& found) {
  std::vector<std::u16string> names;
  std::vector<os::DWORD> foundAttributes;
  std::vector<TEntry*> unmarked;
  names.reserve(entries.size());
  foundAttributes.reserve(entries.size());
  unmarked.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].Text.empty()) {
      names.push_back(entries[i].Path);
      foundAttributes.push_back(found[i]);
      unmarked.push_back(&entries[i]);
    }
  std::vector<TDigest> digests(names.size());
  DigestFiles(names, foundAttributes, digests);
  for (std::size_t i = 0; i < unmarked.size(); ++i) unmarked[i]->Text = DigestToHex(digests[i]);
}

}  // namespace

std::vector<TEntry> ClassifyEntries(std::vector<std::u16string> files) {
  std::vector<TEntry> entries;
  std::vector<os::DWORD> found;
  entries.reserve(files.size());
  found.reserve(files.size());
  for (std::u16string& path : files) {
    const TPathFacts facts = PathFactsW(path);
    entries.push_back({std::move(path), MarkerOf(facts)});
    found.push_back(facts.Attributes);
  }
  DigestUnmarked(entries, found);
  return entries;
}

// The places are sorted and each entry then moved once: an entry is two
// strings, a place one word, and a sort moves what it sorts many times over.
void SortEntries(std::vector<TEntry>& entries) {
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // std::string compares its characters as unsigned bytes.
  std::stable_sort(order.begin(), order.end(), [&entries](std::size_t a, std::size_t b) {
    return entries[a].Text < entries[b].Text;
  });
  std::vector<TEntry> sorted;
  sorted.reserve(entries.size());
  for (const std::size_t i : order) sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
}
