// Last errors are the system's; message texts are the system's too, apart
// from the codes of our own.
#include "Errors.h"

#include <cstring>

#include "../FileLayer.h"
#include "../OwnErrors.h"
#include "Win32.h"

namespace os {

DWORD GetLastError() { return ::GetLastError(); }
void SetLastError(DWORD errorCode) { ::SetLastError(errorCode); }

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                     LPSTR buffer, DWORD size, void* arguments) {
  const char* own = OwnErrorText(messageId);
  if (own == nullptr || (flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0)
    return ::FormatMessageA(flags, source, messageId, languageId, buffer, size,
                            static_cast<va_list*>(arguments));
  if (buffer == nullptr || size == 0) return 0;
  const std::size_t length = std::strlen(own) < size ? std::strlen(own) : size - 1;
  std::memcpy(buffer, own, length);
  buffer[length] = '\0';
  return static_cast<DWORD>(length);
}

}  // namespace os

namespace os::win32 {
bool IsOutOfHandles(os::DWORD errorCode) { return errorCode == ERROR_TOO_MANY_OPEN_FILES; }
}  // namespace os::win32
