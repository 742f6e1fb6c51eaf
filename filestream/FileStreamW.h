// A read-only file stream opened by a UTF-16 name, so that names outside
// the 8-bit code page open too.
#pragma once

#include <cstdint>
#include <string>

#include "../platform/OsApi.h"
#include "../platform/RtlStreams.h"

// The one mode the program opens files with: read access, others allowed
// to read but not to write.
inline constexpr std::uint16_t kOpenReadDenyWrite = 0x20;

// The handle of a file opened by a UTF-16 name with an open mode: bits 0-1
// the access, bits 4-7 the sharing granted to others. foundAttributes are
// those of the name's lookup just before (0 when none came first), which
// spares the open a look at the name of its own.
os::HANDLE FileOpenW(const std::u16string& fileName, std::uint16_t mode,
                     os::DWORD foundAttributes = 0);

class TFileStreamW : public rtl::TFileStream {
 public:
  // Raises EFOpenError when the file cannot be opened. Records the open
  // file's stamp before anything is read. foundAttributes as FileOpenW's.
  TFileStreamW(std::u16string fileName, std::uint16_t mode, os::DWORD foundAttributes = 0);

  // Raises EFReadError when the read fails, naming the file.
  std::int32_t Read(void* buffer, std::int32_t count) override;

  // Raises EFReadError when the open file's stamp now differs from the one
  // taken at the open: what was read may mix states the file was in.
  void CheckUnchanged() const;
  // Raises EFReadError naming the file, with the system's text for code.
  [[noreturn]] void RaiseReadError(os::DWORD code) const;

  // Whether no one can have written to the file since the open: only an
  // open that kept writers out can tell.
  bool WritersKeptOut() const;

  // The stamp the file had at the open, and its size.
  const os::FILE_STAMP& OpenedStamp() const { return FStamp; }
  std::uint64_t OpenedSize() const { return FStamp.Size; }

 private:
  std::u16string FFileName;
  bool FDeniesWriters;
  os::FILE_STAMP FStamp{};
};
