// What the run needs to know of a path before digesting it, and the name
// it is listed under.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "../platform/OsApi.h"

std::u16string StripTrailingSlashW(std::u16string path);

// The lookup of a path (a pattern when it holds * or ?); the record is all
// zeros when the path was not found.
bool FindDataW(const std::u16string& path, os::WIN32_FIND_DATAW& data);

// What one lookup tells: whether the path is a directory, its size
// (0xFFFFFFFF from 4 GiB on, 0 for a path that is not found), and the
// record's attributes for the open that may follow (0 when the path was
// not found). SizeTold is false for a regular file whose folder told its
// kind alone (own::RegularByFolder): its open tells the size.
struct TPathFacts {
  bool IsDirectory;
  std::uint32_t Size;
  os::DWORD Attributes;
  bool SizeTold = true;
};
TPathFacts PathFactsW(const std::u16string& path);

// The facts of every path: of the regular files the platform tells by
// their folders, without a size; of the others, by their own lookups.
std::vector<TPathFacts> PathFactsOfAll(std::span<const std::u16string> paths);
