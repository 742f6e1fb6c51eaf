// Lookups and files through the wide system calls, long paths in their
// \\?\ form, and opens of disk files only.
#include <cstddef>
#include <cstdint>

#include "../FileLayer.h"
#include "../OwnErrors.h"
#include "../OwnServices.h"
#include "Errors.h"
#include "FileStamps.h"
#include "LongPaths.h"
#include "Win32.h"

namespace os {
namespace {

// Our record is laid out as the system's, so the system fills it in place.
static_assert(sizeof(WIN32_FIND_DATAW) == sizeof(::WIN32_FIND_DATAW));
static_assert(offsetof(WIN32_FIND_DATAW, nFileSizeHigh) ==
              offsetof(::WIN32_FIND_DATAW, nFileSizeHigh));
static_assert(offsetof(WIN32_FIND_DATAW, cFileName) ==
              offsetof(::WIN32_FIND_DATAW, cFileName));
static_assert(offsetof(WIN32_FIND_DATAW, cAlternateFileName) ==
              offsetof(::WIN32_FIND_DATAW, cAlternateFileName));

::DWORD NotDiskReason(::DWORD type) {
  if (type == FILE_TYPE_PIPE) return kErrorIsPipe;
  if (type == FILE_TYPE_CHAR) return kErrorIsDevice;
  return kErrorNotDiskFile;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR fileName, WIN32_FIND_DATAW* findData) {
  const std::wstring path = win32::LongPathForm(win32::ToSystem(fileName));
  return win32::FromSystem(
      ::FindFirstFileW(path.c_str(), reinterpret_cast<::WIN32_FIND_DATAW*>(findData)));
}

BOOL FindClose(HANDLE findFile) { return ::FindClose(win32::ToSystem(findFile)); }


BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
              void* overlapped) {
  ::DWORD done = 0;
  const ::BOOL ok = ::ReadFile(win32::ToSystem(file), buffer, bytesToRead, &done,
                               static_cast<::LPOVERLAPPED>(overlapped));
  if (bytesRead != nullptr) *bytesRead = done;
  return ok;
}

DWORD SetFilePointer(HANDLE file, LONG distanceToMove, LONG* distanceToMoveHigh,
                     DWORD moveMethod) {
  ::LONG high = distanceToMoveHigh != nullptr ? *distanceToMoveHigh : 0;
  const ::DWORD low = ::SetFilePointer(win32::ToSystem(file), distanceToMove,
                                       distanceToMoveHigh != nullptr ? &high : nullptr,
                                       moveMethod);
  if (distanceToMoveHigh != nullptr) *distanceToMoveHigh = high;
  return low;
}

BOOL CloseHandle(HANDLE object) { return ::CloseHandle(win32::ToSystem(object)); }

namespace {

HANDLE OpenDiskFile(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode) {
  const std::wstring path = win32::LongPathForm(win32::ToSystem(fileName));
  ::HANDLE file = ::CreateFileW(path.c_str(), desiredAccess, shareMode, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (win32::FromSystem(file) == win32::kInvalidHandle) return win32::kInvalidHandle;
  // Devices and pipes open too, but only files on disk are digested.
  const ::DWORD type = ::GetFileType(file);
  if (type != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    ::SetLastError(NotDiskReason(type));
    return win32::kInvalidHandle;
  }
  return win32::FromSystem(file);
}

// The open never looks at the name before it acts, so the lookup spares it
// nothing. A handle opened without FILE_SHARE_WRITE keeps writers out,
// writable mapped views too, until it is closed, on network shares as well,
// whose server keeps the sharing.
HANDLE OpenFoundFile(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                     DWORD /*foundAttributes*/, own::FILE_OPENED* opened) {
  const HANDLE file = OpenDiskFile(fileName, desiredAccess, shareMode);
  if (file == win32::kInvalidHandle) return file;
  *opened = {};
  if (!win32::ReadStamp(win32::ToSystem(file), &opened->Stamp)) {
    const ::DWORD reason = ::GetLastError();
    ::CloseHandle(win32::ToSystem(file));
    ::SetLastError(reason);
    return win32::kInvalidHandle;
  }
  opened->Window = own::StampWindow(opened->Stamp, win32::kUnitsPerSecond);
  opened->WritersKeptOut = (shareMode & FILE_SHARE_WRITE) == 0 && (desiredAccess & GENERIC_WRITE) == 0;
  opened->Clock = own::CLOCK_KIND::Local;
  opened->LengthKnown = true;
  return file;
}

BOOL RefreshStamp(HANDLE file, const own::FILE_OPENED& /*opened*/, own::FILE_STAMP* stamp) {
  return win32::ReadStamp(win32::ToSystem(file), stamp);
}

BOOL ReadFileOnly(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead) {
  return ReadFile(file, buffer, bytesToRead, bytesRead, nullptr);
}

own::CACHED_READ ReadCached(HANDLE /*file*/, LPVOID /*buffer*/, DWORD /*bytesToRead*/,
                            DWORD* bytesRead) {
  *bytesRead = 0;
  return own::CACHED_READ::CannotTell;
}

void ReadAhead(std::span<const std::u16string> /*names*/,
               std::span<const DWORD> /*foundAttributes*/) {}

// Reads stay reads here: a view would need a handler for in-page errors,
// and the lanes' views of large files would fill a 32-bit address space.
const std::uint8_t* MapFile(HANDLE /*file*/, std::uint64_t /*size*/) { return nullptr; }
void UnmapFile(const std::uint8_t* /*view*/, std::uint64_t /*size*/) {}

// Sharing denied at the open stays denied until the handle is closed.
BOOL SharingStillDeniesWrites(HANDLE /*file*/, const own::FILE_OPENED& opened) {
  return opened.WritersKeptOut;
}

own::STAMP_CLOCK StampClock() {
  ::FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  return {static_cast<std::int64_t>(static_cast<std::uint64_t>(now.dwHighDateTime) << 32 |
                                    now.dwLowDateTime),
          win32::kUnitsPerSecond};
}

// No view is ever mapped, so nothing can fault in one.
const std::uint8_t* GuardMappedReads(void (*body)(void*), void* context) {
  body(context);
  return nullptr;
}

}  // namespace

}  // namespace os

const own::TFileLayer own::kSystemFiles = {
    os::OpenFoundFile,    os::ReadFileOnly,  os::ReadCached,
    os::ReadAhead,        os::MapFile,       os::UnmapFile,
    os::CloseHandle,      os::RefreshStamp,  os::SharingStillDeniesWrites,
    os::StampClock,       os::Sleep,         os::GuardMappedReads,
    os::win32::IsOutOfHandles,
};

// Each name's own lookup reads its folder's entry, size and all.
std::vector<bool> own::RegularByFolder(std::span<const std::u16string> paths) {
  return std::vector<bool>(paths.size(), false);
}
