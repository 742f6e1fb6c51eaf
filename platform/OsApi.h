// The operating-system services Sumvane uses, declared once with their Win32
// names; the program's own services, which no system has under a name of
// its own, are OwnServices.h's. platform/posix and platform/win32 each implement all of them; the
// rest of the program sees only this header and never the real system
// headers. Wide text is UTF-16 on both platforms. Where a service means
// something else on POSIX than on Win32, its note here says so ("POSIX:"),
// once for both implementations.
#pragma once

#include <cstdint>

namespace os {

using BOOL = int;
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using WCHAR = char16_t;
using LPCWSTR = const char16_t*;
using LPWSTR = char16_t*;
using LPCSTR = const char*;
using LPSTR = char*;
using LPVOID = void*;
using LPCVOID = const void*;
using SIZE_T = std::size_t;

// A handle is invalid when negative, so it is kept as a signed integer wide
// enough for a pointer-sized Win32 handle and for a POSIX descriptor alike.
using HANDLE = std::intptr_t;
using HGLOBAL = void*;
using HWND = void*;
using HINSTANCE = void*;
using HMODULE = void*;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;
inline constexpr HANDLE INVALID_HANDLE_VALUE = -1;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
inline constexpr UINT CP_ACP = 0;
inline constexpr DWORD MAX_PATH = 260;

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x40;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
inline constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x2000;

inline constexpr UINT GMEM_MOVEABLE = 0x2;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT CF_UNICODETEXT = 13;

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_ICONMASK = 0xF0;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};

struct MEMORY_BASIC_INFORMATION {
  LPVOID BaseAddress;
  LPVOID AllocationBase;
  DWORD AllocationProtect;
  SIZE_T RegionSize;
  DWORD State;
  DWORD Protect;
  DWORD Type;
};

// Command line and process. POSIX: the command line is built from argv as
// the Windows shell builds one, each argument quoted when it holds a space
// and each double quote in it given a stand-in character; ExitProcess first
// hands the desktop's clipboard to its manager (see the clipboard below).
LPCWSTR GetCommandLineW();
[[noreturn]] void ExitProcess(UINT exitCode);
// Suspends the program's only thread for about the time given; a caller
// that needs the time passed reads the clock afterwards.
void Sleep(DWORD milliseconds);

// Directory lookup: one record, never a next one. On both platforms the
// wildcards * and ? count in the last component only. POSIX: the name
// itself is looked up first, so a file really named with a wildcard wins;
// only when it is missing is the pattern matched, byte by byte with
// nothing else special, and the first match in directory order taken.
// Links are followed. The record's attributes are FILE_ATTRIBUTE_DIRECTORY,
// FILE_ATTRIBUTE_NORMAL for a regular file, or FILE_ATTRIBUTE_DEVICE for
// anything else (a FIFO, a device, a socket).
HANDLE FindFirstFileW(LPCWSTR fileName, WIN32_FIND_DATAW* findData);
BOOL FindClose(HANDLE findFile);

// Handles of files, as the run-time library's streams use them; files are
// opened through the file layer (FileLayer.h), on disk only.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
              void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distanceToMove, LONG* distanceToMoveHigh,
                     DWORD moveMethod);
BOOL CloseHandle(HANDLE object);

// Errors. Codes with bit 29 set are the program's own (OwnErrors.h), and
// FormatMessageA gives their texts on both platforms. POSIX: every other
// last error is an errno value, and FormatMessageA knows only
// FORMAT_MESSAGE_FROM_SYSTEM: the C library's text for the errno value,
// with no inserts, arguments or languages.
DWORD GetLastError();
void SetLastError(DWORD errorCode);
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId,
                     DWORD languageId, LPSTR buffer, DWORD size, void* arguments);
// POSIX: the current directory and the name as given, "." and ".." not
// folded (the kernel resolves them after the links before them), or the
// name alone when the current directory is gone.
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer,
                       LPSTR* filePart);
DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer,
                       LPWSTR* filePart);

// Text conversion between UTF-16 and the 8-bit code page. POSIX: the code
// page is UTF-8, whatever is asked, and no default character is ever
// used: each byte that is no valid UTF-8 has a lone surrogate of its own,
// so every name Linux allows makes the round trip.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText,
                        int wideLength, LPSTR multiByteText,
                        int multiByteLength, LPCSTR defaultChar,
                        BOOL* usedDefaultChar);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteText,
                        int multiByteLength, LPWSTR wideText, int wideLength);

// Unicode normalization, as Windows Vista and later have it, but that with
// no room given it names the room the text needs exactly, where Windows
// names an estimate; 0 with the last error set when the form is not known
// or the system has none.
// POSIX: NormalizationD alone, from tables of the Unicode version the
// program was built with; a lone surrogate stays as it is.
inline constexpr int NormalizationD = 2;
int NormalizeString(int normForm, LPCWSTR sourceText, int sourceLength, LPWSTR destinationText,
                    int destinationLength);

// Global memory. POSIX: blocks of the process's own heap, kept with their
// size and lock count.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);

// Clipboard. POSIX: the desktop's CLIPBOARD selection, as UTF-8 text, and
// only where a display is reachable; without one every call fails with the
// program's own code for no clipboard. The selection lives as long as the
// process: ExitProcess hands it to the desktop's clipboard manager, which
// keeps it, where the Win32 clipboard keeps its data by itself.
BOOL OpenClipboard(HWND newOwner);
BOOL EmptyClipboard();
HGLOBAL SetClipboardData(UINT format, HGLOBAL memory);
BOOL CloseClipboard();

// Message boxes. POSIX: a dialog on the desktop where a display is
// reachable; elsewhere the text alone on the terminal, an error box's on
// standard error and all others on standard output.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// The failure report's module lookup and string table. POSIX:
// VirtualQuery fills only the two addresses, from the dynamic loader;
// LoadStringA reads a table built into the program, whatever the instance
// (own::ProgramInstance, null there).
SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* buffer,
                    SIZE_T length);
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);

// The step from one 8-bit character to the next (the end of the text steps
// to itself).
LPSTR CharNextA(LPCSTR current);

}  // namespace os
