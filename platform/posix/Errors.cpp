/*
 * Keeps one error code per thread, set from errno or directly, and turns a code into text, asking
 * the program's own table before the C library.
 */
#include "Errors.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "../FileLayer.h"
#include "../OwnErrors.h"
#include "Buffers.h"

namespace os {
namespace {

thread_local DWORD lastError = 0;

std::string SystemErrorText(DWORD code) {
  if (const char* own = OwnErrorText(code)) return own;
  if (code == 0 || code > 0xFFFF) return {};
  const int number = static_cast<int>(code);
  char buffer[256];
  // The GNU strerror_r returns the text, which need not be in buffer.
  const char* text = strerror_r(number, buffer, sizeof buffer);
  // glibc words a number it does not know, say 9999, as "Unknown error 9999"; that counts as no
  // text, so FormatMessageA returns 0.
  const std::string unknown = "Unknown error " + std::to_string(number);
  if (text == nullptr || unknown == text) return {};
  return text;
}

}  // namespace

namespace posix {
// Call it before another library call can overwrite errno.
void SetLastErrno() { lastError = static_cast<DWORD>(errno); }
}  // namespace posix

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD errorCode) { lastError = errorCode; }

DWORD FormatMessageA(DWORD flags, LPCVOID /*source*/, DWORD messageId,
                     DWORD /*languageId*/, LPSTR buffer, DWORD size,
                     void* /*arguments*/) {
  if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0) return 0;
  return static_cast<DWORD>(posix::CopyToBuffer(SystemErrorText(messageId), buffer, size));
}

}  // namespace os

bool os::posix::IsOutOfHandles(os::DWORD errorCode) {
  // EMFILE is the process's own limit, ENFILE the whole system's.
  return errorCode == EMFILE || errorCode == ENFILE;
}
