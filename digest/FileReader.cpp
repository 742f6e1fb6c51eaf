#include "FileReader.h"

#include "../platform/OwnErrors.h"

// A fresh stream stands at 0 and its stamp gives its size, so no seek is
// needed. Size and total are 64-bit: a file swapped for a larger one after
// its lookup must not end the reading where the low 32 bits of its size
// happen to meet the total.
TFileReader::TFileReader(std::u16string fileName, os::DWORD foundAttributes, bool sizeTold)
    : FStart(own::Files().Clock()),
      FStream(std::move(fileName), kOpenReadDenyWrite, foundAttributes),
      FSize(FStream.OpenedSize()) {
  if (sizeTold && FSize > kFileSizeLimit) FStream.RaiseReadError(os::kErrorFileTooLarge);
}

// The reading ends at the first empty read or where the total meets the
// size the file had at the open, never at a short read, which a pipe-like
// pseudo-file or a network file system may give anywhere; a pseudo-file,
// whose size says nothing, reads on to its first empty read, and the block
// that takes it past the limit ends the run. An empty read short of the
// size of a file whose size is its length is a change, whatever the stamp
// says: a server's file may end early with its stamp unchanged.
std::uint32_t TFileReader::Read(std::uint8_t* buffer, bool tell) {
  const auto n = static_cast<std::uint32_t>(tell ? FStream.ReadTelling(buffer, kReadBlock, FFound)
                                                 : FStream.Read(buffer, kReadBlock));
  FTotal += n;
  if (FTotal > kFileSizeLimit) FStream.RaiseReadError(os::kErrorFileTooLarge);
  if (n == 0 || FTotal == FSize) {
    FStream.CheckUnchanged();
    if (n == 0 && FTotal < FSize && FStream.Opened().LengthKnown) RaiseChanged();
    FAtEnd = true;
  }
  return n;
}

const std::uint8_t* TFileReader::MapWhole() {
  if (!Cached() || FAtEnd || FSize < kMapFrom) return nullptr;
  const std::uint8_t* view = FStream.Map(FSize);
  if (view != nullptr) FTotal = FSize;
  return view;
}

void TFileReader::EndMapped() {
  FStream.CheckUnchanged();
  FAtEnd = true;
}

void TFileReader::RaiseChanged() const { FStream.RaiseReadError(os::kErrorFileChanged); }

TDigest DigestOfReading(TFileReader& reader) {
  TDigestContext context;
  DigestInit(context);
  std::uint8_t buffer[kReadBlock];
  while (!reader.AtEnd()) DigestUpdate(context, buffer, reader.Read(buffer));
  return DigestFinal(context);
}
