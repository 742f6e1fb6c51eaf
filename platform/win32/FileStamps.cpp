// Stamps from the file's own records, each asked once per open and none of
// them of the volume.
#include "FileStamps.h"

namespace os::win32 {

// The size from the file's standard information, the write time and the
// change time, which a rename or new attributes move too, from its basic
// information. Both are read from the open file itself; the one query
// that gives all three, FileNetworkOpenInformation, looks the file up by
// name again under Wine and costs more than both.
::BOOL ReadStamp(::HANDLE file, own::FILE_STAMP* stamp) {
  ::FILE_STANDARD_INFO standard{};
  ::FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(file, ::FileStandardInfo, &standard, sizeof standard) ||
      !::GetFileInformationByHandleEx(file, ::FileBasicInfo, &basic, sizeof basic))
    return FALSE;
  *stamp = {0, 0, static_cast<std::uint64_t>(standard.EndOfFile.QuadPart),
            basic.LastWriteTime.QuadPart, basic.ChangeTime.QuadPart};
  return TRUE;
}

}  // namespace os::win32
