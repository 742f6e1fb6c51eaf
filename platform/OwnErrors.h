// Error codes of the program's own, for failures the systems have no code
// for, and their texts. They carry the bit Win32 keeps for application
// codes (bit 29), so they never meet a system code or an errno value. Each
// platform raises the ones it needs, and each FormatMessageA gives their
// texts from this one table.
#pragma once

#include "OsApi.h"

namespace os {

// POSIX: another process has the file open for writing (Win32 has a
// system code of its own for the sharing conflict).
inline constexpr DWORD kErrorSharingViolation = 0x20000001;
// The name is a FIFO or pipe, a device, or a socket, not a regular file.
inline constexpr DWORD kErrorIsPipe = 0x20000002;
inline constexpr DWORD kErrorIsDevice = 0x20000003;
inline constexpr DWORD kErrorIsSocket = 0x20000004;
// POSIX: no display, so no clipboard, can be reached.
inline constexpr DWORD kErrorNoClipboard = 0x20000005;
// Win32: the handle is of no file on disk, and of no kind named above.
inline constexpr DWORD kErrorNotDiskFile = 0x20000006;
// The open file's stamp differed after the last read from the one before
// the first: the reads did not see one state of the file.
inline constexpr DWORD kErrorFileChanged = 0x20000007;
// The open file is, or reads as, larger than the one size digested.
inline constexpr DWORD kErrorFileTooLarge = 0x20000008;
// A file stream was asked for an open mode outside its tables.
inline constexpr DWORD kErrorUnknownOpenMode = 0x20000009;

struct TOwnError {
  DWORD Code;
  const char* Text;
};

inline constexpr TOwnError kOwnErrors[] = {
    {kErrorSharingViolation,
     "The process cannot access the file because another process has it open for writing."},
    {kErrorIsPipe, "The file is a named pipe, not a regular file."},
    {kErrorIsDevice, "The file is a device, not a regular file."},
    {kErrorIsSocket, "The file is a socket, not a regular file."},
    {kErrorNoClipboard, "No clipboard is reachable."},
    {kErrorNotDiskFile, "The file is not a regular file."},
    {kErrorFileChanged, "The file changed while it was read."},
    {kErrorFileTooLarge, "The file is larger than the 50 MiB limit."},
    {kErrorUnknownOpenMode, "The open mode selects no known access or sharing."},
};

// The text of one of the codes above; null for any other code.
constexpr const char* OwnErrorText(DWORD code) {
  for (const TOwnError& error : kOwnErrors)
    if (error.Code == code) return error.Text;
  return nullptr;
}

}  // namespace os
