#include "Errors.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "../OwnErrors.h"

namespace os {
namespace {

thread_local DWORD lastError = 0;

const char* OwnErrorText(DWORD code) {
  switch (code) {
    case posix::kErrorSharingViolation:
      return "The process cannot access the file because another process has "
             "it open for writing.";
    case posix::kErrorIsPipe:
      return "The file is a named pipe, not a regular file.";
    case posix::kErrorIsDevice:
      return "The file is a device, not a regular file.";
    case posix::kErrorIsSocket:
      return "The file is a socket, not a regular file.";
    case posix::kErrorNoClipboard:
      return "No clipboard is reachable.";
    case kErrorFileChanged:
      return kFileChangedText;
    case kErrorFileTooLarge:
      return kFileTooLargeText;
    default:
      return nullptr;
  }
}

std::string SystemErrorText(DWORD code) {
  if (const char* own = OwnErrorText(code)) return own;
  if (code == 0 || code > 0xFFFF) return {};
  const int number = static_cast<int>(code);
  char buffer[256];
  // The GNU strerror_r returns the text, which need not be in buffer.
  const char* text = strerror_r(number, buffer, sizeof buffer);
  const std::string unknown = "Unknown error " + std::to_string(number);
  if (text == nullptr || unknown == text) return {};
  return text;
}

}  // namespace

namespace posix {
void SetLastErrno() { lastError = static_cast<DWORD>(errno); }
}  // namespace posix

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD errorCode) { lastError = errorCode; }

DWORD FormatMessageA(DWORD flags, LPCVOID /*source*/, DWORD messageId,
                     DWORD /*languageId*/, LPSTR buffer, DWORD size,
                     void* /*arguments*/) {
  if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || buffer == nullptr || size == 0)
    return 0;
  const std::string text = SystemErrorText(messageId);
  const std::size_t length = text.size() < size ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<DWORD>(length);
}

}  // namespace os
