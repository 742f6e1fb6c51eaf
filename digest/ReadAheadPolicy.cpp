#include "ReadAheadPolicy.h"

#include <algorithm>

#include "../platform/FileLayer.h"

namespace {

// How many files past the next one the disk is asked for at once.
constexpr std::size_t kWindow = 64;
// How many files the window must be short of before it is topped up, so
// that the system takes many files in one call.
constexpr std::size_t kTopUp = 16;

// The lookup found nothing (the open will fail), or something other than
// a regular file (the open refuses it).
bool KnownToFail(os::DWORD foundAttributes) {
  return foundAttributes == 0 || (foundAttributes & os::FILE_ATTRIBUTE_DEVICE) != 0;
}

}  // namespace

TReadAhead::TReadAhead(std::span<const std::u16string> names,
                       std::span<const os::DWORD> foundAttributes)
    : FNames(names),
      FFoundAttributes(foundAttributes),
      FEnd(static_cast<std::size_t>(
          std::find_if(foundAttributes.begin(), foundAttributes.end(), KnownToFail) -
          foundAttributes.begin())) {}

// Reading ahead pays once the files are on the disk, and costs an open and
// a close a file where they are not: it starts at the second file found on
// the disk, while they are at least one in eight, and not at the odd read
// the cache answers late.
void TReadAhead::CountFirstRead(bool onDisk, std::size_t next) {
  ++FFirstReads;
  if (onDisk) ++FFoundOnDisk;
  if (FOn || FFoundOnDisk < 2 || FFoundOnDisk * 8 < FFirstReads) return;
  FOn = true;
  Ask(next);
}

void TReadAhead::TopUp(std::size_t next) {
  if (FOn) Ask(next);
}

// The files are opened and read in their turn as ever; in batches, so that
// the system can take many files in one call.
void TReadAhead::Ask(std::size_t next) {
  const std::size_t from = std::max(FAsked, next);
  const std::size_t until = std::min(FEnd, next + kWindow);
  if (until <= from || (until - from < kTopUp && until < FEnd)) return;
  own::Files().ReadAhead(FNames.subspan(from, until - from),
                         FFoundAttributes.subspan(from, until - from));
  FAsked = until;
}
