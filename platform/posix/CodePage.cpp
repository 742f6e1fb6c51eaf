// The 8-bit code page of the POSIX layer is UTF-8, bridged losslessly.
#include <algorithm>
#include <cstring>
#include <string>

#include "../OsApi.h"
#include "Names.h"

namespace os {
namespace {

template <class Char>
std::size_t TextLength(const Char* text, int length) {
  return length < 0 ? std::char_traits<Char>::length(text) + 1
                    : static_cast<std::size_t>(length);
}

// Win32 semantics: with no room given, report the room needed; otherwise
// copy when it fits, and fail when it does not.
template <class Text, class Char>
int Deliver(const Text& converted, Char* out, int room) {
  if (room == 0) return static_cast<int>(converted.size());
  if (converted.size() > static_cast<std::size_t>(room)) return 0;
  std::copy(converted.begin(), converted.end(), out);
  return static_cast<int>(converted.size());
}

}  // namespace

int WideCharToMultiByte(UINT /*codePage*/, DWORD /*flags*/, LPCWSTR wideText,
                        int wideLength, LPSTR multiByteText,
                        int multiByteLength, LPCSTR /*defaultChar*/,
                        BOOL* usedDefaultChar) {
  if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
  const std::string bytes =
      posix::WideToBytes(wideText, TextLength(wideText, wideLength));
  return Deliver(bytes, multiByteText, multiByteLength);
}

int MultiByteToWideChar(UINT /*codePage*/, DWORD /*flags*/, LPCSTR multiByteText,
                        int multiByteLength, LPWSTR wideText, int wideLength) {
  const std::u16string wide =
      posix::BytesToWide(multiByteText, TextLength(multiByteText, multiByteLength));
  return Deliver(wide, wideText, wideLength);
}

// One UTF-8 sequence, or one byte that begins none: the bridge gives such a
// byte a character of its own.
LPSTR CharNextA(LPCSTR current) {
  if (*current == '\0') return const_cast<LPSTR>(current);
  char32_t codePoint = 0;
  const std::size_t length = posix::Utf8SequenceLength(
      reinterpret_cast<const unsigned char*>(current), strnlen(current, 4), codePoint);
  return const_cast<LPSTR>(current + (length == 0 ? 1 : length));
}

}  // namespace os
