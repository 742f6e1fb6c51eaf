// A read-only file stream opened by a UTF-16 name, so that names outside
// the 8-bit code page open too.
#pragma once

#include <cstdint>
#include <string>

#include "../platform/FileLayer.h"
#include "../platform/OsApi.h"
#include "../platform/RtlStreams.h"

// The one mode the program opens files with: read access, others allowed
// to read but not to write.
inline constexpr std::uint16_t kOpenReadDenyWrite = 0x20;

// The handle of a file opened by a UTF-16 name with an open mode, through
// the file layer, which fills opened. Bits 0-1 of the mode select the
// access (0 read, 1 write, 2 both), bits 4-7 the sharing granted to others
// (0 and 1 none, 2 reading, 3 writing, 4 both); the other bits are not
// read. Any other access or sharing fails the open with
// kErrorUnknownOpenMode, opening nothing. foundAttributes are those of the
// name's lookup just before (0 when none came first), which spares the
// open a look at the name of its own.
os::HANDLE FileOpenW(const std::u16string& fileName, std::uint16_t mode,
                     os::DWORD foundAttributes, own::FILE_OPENED& opened);

// Reads, its stamps and its close go through the file layer as its open
// does.
class TFileStreamW : public rtl::TFileStream {
 public:
  // Raises EFOpenError when the file cannot be opened. foundAttributes as
  // FileOpenW's.
  TFileStreamW(std::u16string fileName, std::uint16_t mode, os::DWORD foundAttributes = 0);
  TFileStreamW(const TFileStreamW&) = delete;
  TFileStreamW& operator=(const TFileStreamW&) = delete;
  ~TFileStreamW() override;

  // Raises EFReadError when the read fails, naming the file.
  std::int32_t Read(void* buffer, std::int32_t count) override;

  // Reads as Read does, from the page cache alone when the system can tell;
  // found then says whether the bytes were there (Done) or had to come from
  // the disk (NotCached), or that the system cannot tell.
  std::int32_t ReadTelling(void* buffer, std::int32_t count, own::CACHED_READ& found);

  // Raises EFReadError when the open file's stamp now differs from the one
  // taken at the open: what was read may mix states the file was in.
  void CheckUnchanged() const;
  // Raises EFReadError naming the file, with the system's text for code.
  [[noreturn]] void RaiseReadError(os::DWORD code) const;

  // What the open told of the file: its stamp then, and what that stamp can
  // prove.
  const own::FILE_OPENED& Opened() const { return FOpened; }
  std::uint64_t OpenedSize() const { return FOpened.Stamp.Size; }
  // The file's first size bytes as a view, null where the platform maps
  // none; unmapped with the stream.
  const std::uint8_t* Map(std::uint64_t size);

  // Whether writers are kept out still, as they were at the open.
  bool WritersStillKeptOut() const;

 private:
  struct TOpening {
    os::HANDLE Handle;
    own::FILE_OPENED Opened;
    os::DWORD Error;  // the open's reason, when it failed
  };
  static TOpening Open(const std::u16string& fileName, std::uint16_t mode,
                       os::DWORD foundAttributes);
  TFileStreamW(const TOpening& opening, std::u16string&& fileName);

  std::u16string FFileName;
  own::FILE_OPENED FOpened;
  const std::uint8_t* FView = nullptr;
  std::uint64_t FViewSize = 0;
};
