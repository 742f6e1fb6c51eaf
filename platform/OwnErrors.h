// Error codes of the program's own that both platforms share: they carry
// the bit Win32 keeps for application codes, so they never meet a system
// code, and each platform's FormatMessageA knows their texts.
#pragma once

#include "OsApi.h"

namespace os {

// The open file's stamp differed after the last read from the one before
// the first: the reads did not see one state of the file.
inline constexpr DWORD kErrorFileChanged = 0x20000007;
// The open file is, or reads as, larger than the one size digested.
inline constexpr DWORD kErrorFileTooLarge = 0x20000008;

inline constexpr char kFileChangedText[] = "The file changed while it was read.";
inline constexpr char kFileTooLargeText[] = "The file is larger than the 50 MiB limit.";

}  // namespace os
