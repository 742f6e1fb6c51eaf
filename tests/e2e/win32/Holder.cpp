// Keeps one file open for writing, letting others read it, until it is
// ended: the other process a file held for writing needs, inside the same
// Windows session. Arguments: the event to set once the file is open, and
// the file's path.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <cwchar>

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 3) return 2;
  const auto ready = reinterpret_cast<HANDLE>(std::wcstoull(argv[1], nullptr, 10));
  const HANDLE file = CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  SetEvent(ready);
  Sleep(INFINITE);
  return 0;
}
