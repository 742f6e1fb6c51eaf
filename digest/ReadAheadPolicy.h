// When the lanes ask the disk for the files next in line, and which: the
// policy apart from the lanes' phases, so that one thread keeps many reads
// in flight once the files turn out to be on the disk, and asks for none
// where they are cached.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "../platform/OsApi.h"

class TReadAhead {
 public:
  // names and foundAttributes as DigestFiles takes them. No file is asked
  // for from the first one the run is known to fail on: its lookup found
  // nothing there, or no regular file.
  TReadAhead(std::span<const std::u16string> names, std::span<const os::DWORD> foundAttributes);

  // After each file's first read, whether it had to wait for the disk;
  // next is the next file to be opened.
  void CountFirstRead(bool onDisk, std::size_t next);
  // After each open: keeps the files ahead of next asked for.
  void TopUp(std::size_t next);

 private:
  void Ask(std::size_t next);

  std::span<const std::u16string> FNames;
  std::span<const os::DWORD> FFoundAttributes;
  std::size_t FEnd;         // the first file known to fail, or the end
  std::size_t FAsked = 0;   // the next file to ask the disk for
  std::size_t FFirstReads = 0, FFoundOnDisk = 0;
  bool FOn = false;
};
