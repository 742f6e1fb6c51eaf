// A named file read for its digest: opened for reading with others allowed
// to read, read from offset 0 in blocks of kReadBlock bytes, never past
// kFileSizeLimit, and its stamp checked after the last read. Whether that
// reading proves one state is the one-state rule's to say (OneState.h).
#pragma once

#include <cstdint>
#include <string>

#include "../filestream/FileStreamW.h"
#include "MD5.h"

// The most bytes a file may hold to be digested: 50 MiB.
inline constexpr std::uint64_t kFileSizeLimit = 52428800;
// Files are read in blocks of this many bytes: enough that the fixed cost
// of each read is small beside the copy it makes.
inline constexpr std::uint32_t kReadBlock = 65536;
// Files of at least this many bytes found in the page cache are mapped
// rather than read, where the cache holds them in folios larger than a
// fault maps anyway (the platform's to tell): there the copy a read makes
// costs more than the mapping, below it less.
inline constexpr std::uint64_t kMapFrom = 1 << 20;

class TFileReader {
 public:
  // Raises EFOpenError when the file cannot be opened, and EFReadError when
  // the open file is larger than kFileSizeLimit, unless the lookup just
  // before told no size (sizeTold false): such a file is then TooLarge,
  // open and unread, as the lookup would have found it. foundAttributes are
  // those of that lookup, 0 when none came first.
  explicit TFileReader(std::u16string fileName, os::DWORD foundAttributes = 0,
                       bool sizeTold = true);
  bool TooLarge() const { return FSize > kFileSizeLimit; }

  // Reads the next block into buffer, which has room for kReadBlock bytes:
  // the number of bytes read. Raises EFReadError when the read fails, when
  // the total passes kFileSizeLimit, and, after the last read, when the file
  // changed since its open. Once AtEnd, the file has been read whole.
  // Asked to tell, it says in OnDisk whether that read had to wait for the
  // disk, and in Cached whether its bytes were in the page cache, where the
  // system can tell.
  std::uint32_t Read(std::uint8_t* buffer, bool tell = false);
  bool AtEnd() const { return FAtEnd; }
  bool OnDisk() const { return FFound == own::CACHED_READ::NotCached; }
  bool Cached() const { return FFound == own::CACHED_READ::Done; }

  // After a first read that found the file cached, one of kMapFrom bytes
  // or more still to be read: the whole file as a view of Size() bytes,
  // which the caller digests in place of reading on, or null where the
  // platform maps none or finds that a view would not pay (read on then).
  // Once the view is digested, whole and under GuardMappedReads, EndMapped
  // checks the stamp as the last read does, and the file has been read
  // whole.
  const std::uint8_t* MapWhole();
  void EndMapped();
  std::uint64_t Size() const { return FSize; }
  // The bytes read so far.
  std::uint64_t Total() const { return FTotal; }

  const TFileStreamW& Stream() const { return FStream; }
  // The clock's reading just before the open, so that every write after it
  // falls in the reading.
  const own::STAMP_CLOCK& Start() const { return FStart; }
  // Raises EFReadError: the file changed while it was read.
  [[noreturn]] void RaiseChanged() const;

 private:
  own::STAMP_CLOCK FStart;
  TFileStreamW FStream;
  std::uint64_t FSize;
  std::uint64_t FTotal = 0;
  bool FAtEnd = false;
  own::CACHED_READ FFound = own::CACHED_READ::CannotTell;
};

// Reads the file whole, through its reader, and digests what was read.
TDigest DigestOfReading(TFileReader& reader);
