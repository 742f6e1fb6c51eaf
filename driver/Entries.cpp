#include "Entries.h"

#include <algorithm>
#include <cstdint>

#include "../digest/FileReader.h"
#include "../digest/LaneManager.h"
#include "../digest/MD5.h"
#include "Lookup.h"

namespace {

// One lookup answers both questions; a second would only repeat it. Empty
// for a file to digest, and for one whose size its open tells.
std::string MarkerOf(const TPathFacts& facts) {
  if (facts.IsDirectory) return kDirectoryMarker;
  if (facts.SizeTold && facts.Size > kFileSizeLimit) return kTooLargeMarker;
  return {};
}

// Every file to digest at once, side by side: the digests and a failure are
// those of one file after the other. Each open is handed its lookup's
// attributes, so that it need not look at the name again, and the lanes
// the sizes, which tell how much of their buffers the files fill.
void DigestUnmarked(std::vector<TEntry>& entries, const std::vector<TPathFacts>& facts) {
  std::vector<std::u16string> names;
  std::vector<os::DWORD> foundAttributes;
  std::vector<std::uint32_t> foundSizes;
  std::vector<TEntry*> unmarked;
  names.reserve(entries.size());
  foundAttributes.reserve(entries.size());
  foundSizes.reserve(entries.size());
  unmarked.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].Text.empty()) {
      names.push_back(entries[i].Path);
      foundAttributes.push_back(facts[i].Attributes);
      foundSizes.push_back(facts[i].SizeTold ? facts[i].Size : kSizeUntold);
      unmarked.push_back(&entries[i]);
    }
  std::vector<TDigest> digests(names.size());
  const std::vector<std::size_t> tooLarge = DigestFiles(names, foundAttributes, digests, foundSizes);
  for (std::size_t i = 0; i < unmarked.size(); ++i) unmarked[i]->Text = DigestToHex(digests[i]);
  for (const std::size_t i : tooLarge) unmarked[i]->Text = std::string(kTooLargeMarker);
}

}  // namespace

std::vector<TEntry> ClassifyEntries(std::vector<std::u16string> files) {
  const std::vector<TPathFacts> found = PathFactsOfAll(files);
  std::vector<TEntry> entries;
  entries.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i)
    entries.push_back({std::move(files[i]), MarkerOf(found[i])});
  DigestUnmarked(entries, found);
  return entries;
}

// The first eight bytes of an entry text, zero-padded, in an integer that
// orders as the bytes do.
std::uint64_t TextPrefix(const std::string& text) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i)
    prefix = prefix << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  return prefix;
}

// The places are sorted and each entry then moved once: an entry is two
// strings, a place one word, and a sort moves what it sorts many times over.
// Each place carries its text's first bytes, which nearly always decide:
// the texts themselves lie each in its own allocation, a cache miss away.
void SortEntries(std::vector<TEntry>& entries) {
  struct TPlace {
    std::uint64_t Prefix;
    std::size_t Index;
  };
  std::vector<TPlace> order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) order[i] = {TextPrefix(entries[i].Text), i};
  // std::string compares its characters as unsigned bytes; equal texts keep
  // their order by their indexes.
  std::sort(order.begin(), order.end(), [&entries](const TPlace& a, const TPlace& b) {
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    const int texts = entries[a.Index].Text.compare(entries[b.Index].Text);
    return texts != 0 ? texts < 0 : a.Index < b.Index;
  });
  std::vector<TEntry> sorted;
  sorted.reserve(entries.size());
  for (const TPlace& place : order) sorted.push_back(std::move(entries[place.Index]));
  entries = std::move(sorted);
}
