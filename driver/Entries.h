// The run's entries: each path with its entry text, a digest text or the
// marker of a directory or of a file too large to digest.
#pragma once

#include <string>
#include <vector>

inline constexpr char kDirectoryMarker[] = "*";
inline constexpr char kTooLargeMarker[] = "!";

struct TEntry {
  std::u16string Path;
  std::string Text;
};

// The entry of each path, in the order given: the files are digested
// together, with the digests, or the first failure, of one after the other.
std::vector<TEntry> ClassifyEntries(std::vector<std::u16string> files);

// Ascending by entry text in unsigned byte order; equal texts keep their
// order, so too-large entries come first, then directories, then digests.
void SortEntries(std::vector<TEntry>& entries);
