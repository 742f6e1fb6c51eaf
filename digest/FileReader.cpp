#include "FileReader.h"

#include "../platform/OwnErrors.h"
#include "MD5.h"

// A fresh stream stands at 0 and its stamp gives its size, so no seek is
// needed. Size and total are 64-bit: a file swapped for a larger one after
// its lookup must not end the reading where the low 32 bits of its size
// happen to meet the total.
TFileReader::TFileReader(std::u16string fileName, os::DWORD foundAttributes)
    : FStream(std::move(fileName), kOpenReadDenyWrite, foundAttributes),
      FSize(FStream.OpenedSize()) {
  if (FSize > kFileSizeLimit) FStream.RaiseReadError(os::kErrorFileTooLarge);
}

// The reading ends at the first empty read or where the total meets the
// size the file had at the open; a pseudo-file, whose size says nothing,
// reads on to its first empty read, and the block that takes it past the
// limit ends the run. Only when the stamp still holds after the last read
// did the reads see one state.
std::uint32_t TFileReader::Read(std::uint8_t* buffer) {
  const auto n = static_cast<std::uint32_t>(FStream.Read(buffer, kReadBlock));
  FTotal += n;
  if (FTotal > kFileSizeLimit) FStream.RaiseReadError(os::kErrorFileTooLarge);
  if (n == 0 || FTotal == FSize) {
    FStream.CheckUnchanged();
    FAtEnd = true;
  }
  return n;
}
