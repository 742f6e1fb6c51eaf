// The operating-system services Sumvane uses, declared once with their Win32
// names. platform/posix and platform/win32 each implement all of them; the
// rest of the program sees only this header and never the real system
// headers. Wide text is UTF-16 on both platforms.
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

// What tells one state of an open file from another: the file's identity,
// size, and the times of its last write and its last change of any kind.
// Equal stamps taken before the first read and after the last mean that
// the reads saw one state. On POSIX: st_dev, st_ino, st_size, st_mtim and
// st_ctim in nanoseconds; pseudo-files, whose size tells nothing of their
// content, still keep their stamps while they are read. The first stamp of
// a handle that CreateFileW just gave is the open's own look at the file.
struct FILE_STAMP {
  std::uint64_t Volume;
  std::uint64_t Index;
  std::uint64_t Size;
  std::int64_t WriteTime;
  std::int64_t ChangeTime;

  bool operator==(const FILE_STAMP&) const = default;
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

// Command line and process
LPCWSTR GetCommandLineW();
[[noreturn]] void ExitProcess(UINT exitCode);

// Directory lookup
HANDLE FindFirstFileW(LPCWSTR fileName, WIN32_FIND_DATAW* findData);
BOOL FindClose(HANDLE findFile);

// Files
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   void* securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
              void* overlapped);
DWORD SetFilePointer(HANDLE file, LONG distanceToMove, LONG* distanceToMoveHigh,
                     DWORD moveMethod);
BOOL CloseHandle(HANDLE object);
BOOL GetFileStamp(HANDLE file, FILE_STAMP* stamp);

// Errors
DWORD GetLastError();
void SetLastError(DWORD errorCode);
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId,
                     DWORD languageId, LPSTR buffer, DWORD size, void* arguments);
DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer,
                       LPSTR* filePart);

// Text conversion between UTF-16 and the 8-bit code page
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideText,
                        int wideLength, LPSTR multiByteText,
                        int multiByteLength, LPCSTR defaultChar,
                        BOOL* usedDefaultChar);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteText,
                        int multiByteLength, LPWSTR wideText, int wideLength);

// Global memory
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);

// Clipboard
BOOL OpenClipboard(HWND newOwner);
BOOL EmptyClipboard();
HGLOBAL SetClipboardData(UINT format, HGLOBAL memory);
BOOL CloseClipboard();

// Message boxes
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// The failure report's module lookup and string table
SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* buffer,
                    SIZE_T length);
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);
HINSTANCE ProgramInstance();

// Path rules of the platform: which characters end the directory part of a
// name, and which single trailing character a lookup drops.
bool IsNameDelimiter(WCHAR c);
bool IsTrailingSlash(WCHAR c);

// Text rules of the platform: which characters a name shown to the user
// spells as an escape instead (only names of the POSIX layer can hold
// control characters), and the step from one 8-bit character to the next
// (the end of the text steps to itself).
bool IsEscapedInShownName(WCHAR c);
LPSTR CharNextA(LPCSTR current);

// The process entry of the platform: records what the platform needs from
// the C++ entry (argv on POSIX) before any service is used.
void StartPlatform(int argc, char** argv);

}  // namespace os
