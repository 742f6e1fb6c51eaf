// Stamps from the file's own records, each asked once per open and none of
// them of the volume.
#include "FileStamps.h"

#include <cstdint>

#include <winternl.h>

namespace os::win32 {
namespace {

// The file index alone, from the file system's own record of the file.
// GetFileInformationByHandle would give it too, but asks the volume for
// its serial on every call, which under Wine costs more than the open and
// the lookup together. The serial tells nothing here: the program's opens
// keep writers out, so its stamps are compared within one handle only,
// whose volume cannot change.
::BOOL FileIndex(::HANDLE file, std::uint64_t* index) {
  ::IO_STATUS_BLOCK status{};
  ::FILE_INTERNAL_INFORMATION internal{};
  const ::NTSTATUS result = ::NtQueryInformationFile(file, &status, &internal, sizeof internal,
                                                     ::FileInternalInformation);
  if (result < 0) {
    ::SetLastError(::RtlNtStatusToDosError(result));
    return FALSE;
  }
  *index = static_cast<std::uint64_t>(internal.IndexNumber.QuadPart);
  return TRUE;
}

}  // namespace

// The size from the file's standard information, the write time and the
// change time, which a rename or new attributes move too, from its basic
// information. Both are read from the open file itself; the one query
// that gives all three, FileNetworkOpenInformation, looks the file up by
// name again under Wine and costs more than both.
::BOOL RefreshStamp(::HANDLE file, own::FILE_STAMP* stamp) {
  ::FILE_STANDARD_INFO standard{};
  ::FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(file, ::FileStandardInfo, &standard, sizeof standard) ||
      !::GetFileInformationByHandleEx(file, ::FileBasicInfo, &basic, sizeof basic))
    return FALSE;
  stamp->Size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
  stamp->WriteTime = basic.LastWriteTime.QuadPart;
  stamp->ChangeTime = basic.ChangeTime.QuadPart;
  return TRUE;
}

::BOOL StampAtOpen(::HANDLE file, own::FILE_STAMP* stamp) {
  stamp->Volume = 0;
  return FileIndex(file, &stamp->Index) && RefreshStamp(file, stamp);
}

}  // namespace os::win32
