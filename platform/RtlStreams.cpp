/*
 * Carries stream reads and seeks to the system's file calls, reports their failures as -1, and
 * closes a valid handle when its owning stream is destroyed.
 */
#include "RtlStreams.h"

namespace rtl {

std::int32_t THandleStream::Read(void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  os::DWORD done = 0;
  if (!os::ReadFile(FHandle, buffer, static_cast<os::DWORD>(count), &done,
                    nullptr))
    return -1;
  return static_cast<std::int32_t>(done);
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  auto high = static_cast<os::LONG>(offset >> 32);
  // A low half of 0xFFFFFFFF also occurs in valid positions, such as 4294967295, so the error
  // code, cleared here first, tells failure apart.
  os::SetLastError(0);
  const os::DWORD low =
      os::SetFilePointer(FHandle, static_cast<os::LONG>(offset & 0xFFFFFFFF),
                         &high, static_cast<os::DWORD>(origin));
  if (low == os::INVALID_SET_FILE_POINTER && os::GetLastError() != 0) return -1;
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(static_cast<os::DWORD>(high)) << 32) | low);
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) os::CloseHandle(FHandle);
}

}  // namespace rtl
