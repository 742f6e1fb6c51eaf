// A named file read for its digest: opened for reading with others allowed
// to read, read from offset 0 in blocks of kReadBlock bytes, never past
// kFileSizeLimit, and taken only as one state it really had.
#pragma once

#include <cstdint>
#include <string>

#include "../filestream/FileStreamW.h"

class TFileReader {
 public:
  // Raises EFOpenError when the file cannot be opened, and EFReadError when
  // the open file is larger than kFileSizeLimit. foundAttributes are those
  // of the name's lookup just before, 0 when none came first.
  explicit TFileReader(std::u16string fileName, os::DWORD foundAttributes = 0);
  // The second reading of a file whose first one the stamp left in doubt:
  // waits until a write would show in that stamp, then opens the file as
  // above, and raises EFReadError when its stamp is another by then.
  TFileReader(std::u16string fileName, const os::FILE_STAMP& first);

  // Reads the next block into buffer, which has room for kReadBlock bytes:
  // the number of bytes read. Raises EFReadError when the read fails, when
  // the total passes kFileSizeLimit, and, after the last read, when the file
  // changed since its open. Once AtEnd, the file has been read whole.
  std::uint32_t Read(std::uint8_t* buffer);
  bool AtEnd() const { return FAtEnd; }
  // The bytes read so far.
  std::uint64_t Total() const { return FTotal; }

  // Once AtEnd: whether the unchanged stamp still leaves the reads in doubt,
  // so that only a second reading with the same digest proves one state:
  // writers were not kept out, and the file's last write or change lies so
  // close to the reading that the file system's clock may have given a
  // write during it that same time.
  bool InDoubt() const { return FInDoubt; }
  // The stamp the file had at the open.
  const os::FILE_STAMP& Stamp() const { return FStream.OpenedStamp(); }
  // Raises EFReadError: the file changed while it was read.
  [[noreturn]] void RaiseChanged() const;

 private:
  TFileReader(std::u16string fileName, const os::STAMP_CLOCK& start,
              os::DWORD foundAttributes);

  // Taken before the open, so that every write after it falls in the
  // reading.
  os::STAMP_CLOCK FStart;
  TFileStreamW FStream;
  std::uint64_t FSize;
  std::uint64_t FTotal = 0;
  bool FAtEnd = false;
  bool FInDoubt = false;
};
