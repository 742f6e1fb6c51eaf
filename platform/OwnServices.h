// The program's own platform services: what no system offers under a name
// of its own, declared once here and implemented once per platform
// (posix/, win32/). The file services under the reader are FileLayer.h's.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "FileLayer.h"
#include "OsApi.h"

namespace own {

// Path rules of the platform: which characters end the directory part of a
// name, and which single trailing character a lookup drops.
bool IsNameDelimiter(os::WCHAR c);
bool IsTrailingSlash(os::WCHAR c);
// The separator that a full path (GetFullPathNameW) puts between folders.
os::WCHAR PathSeparator();

// Text rules of the platform for a name shown to the user, asked of each
// character c of it (a code point, or a surrogate that is not part of a
// pair): the byte of the name that c stands for, spelled as that byte, or
// -1 when c is a character; and whether the platform spells the character
// c as an escape rather than showing it (characters hidden on every
// platform are the run-time library's to escape). Only names of the POSIX
// layer hold control characters, backslashes, which there are no
// separators, and bytes that are not UTF-8.
int ShownNameByte(char32_t c);
bool ShownNameEscapes(char32_t c);

// The process entry of the platform: records what the platform needs from
// the C++ entry (argv on POSIX) before any service is used.
void StartPlatform(int argc, char** argv);
// The instance whose string table LoadStringA reads.
os::HINSTANCE ProgramInstance();

// Which of the paths the platform tells are regular files without looking
// each up: where many of them name entries of one folder, one read of it
// tells their kinds (not their sizes). False for every path it does not
// tell, which its own lookup then answers; none on a platform whose
// lookups cost no more than that.
std::vector<bool> RegularByFolder(std::span<const std::u16string> paths);

// Memory for buffers, zeroed and aligned to a page, as the system gave it;
// Start is null when it had none. Where the caller fills them whole
// (`filled`) and they reach a huge page, they are asked for in huge pages,
// which spare a fault a page; buffers filled here and there stay in small
// pages, so that no huge page is cleared for a few bytes of it.
struct TBuffers {
  void* Start;
  std::size_t Bytes;
};
TBuffers AllocateBuffers(std::size_t bytes, bool filled);
void FreeBuffers(TBuffers buffers);

}  // namespace own
