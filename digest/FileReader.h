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

  // Reads the next block into buffer, which has room for kReadBlock bytes:
  // the number of bytes read. Raises EFReadError when the read fails, when
  // the total passes kFileSizeLimit, and, after the last read, when the file
  // changed since its open. Once AtEnd, the file has been read whole.
  std::uint32_t Read(std::uint8_t* buffer);
  bool AtEnd() const { return FAtEnd; }
  // The bytes read so far.
  std::uint64_t Total() const { return FTotal; }

 private:
  TFileStreamW FStream;
  std::uint64_t FSize;
  std::uint64_t FTotal = 0;
  bool FAtEnd = false;
};
