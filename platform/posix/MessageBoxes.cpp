// Message boxes on the terminal: the box's text alone, error boxes to
// standard error and all others to standard output.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "../OsApi.h"
#include "Names.h"

namespace os {
namespace {

constexpr int kIdOk = 1;

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nobody is reading; the box has nowhere to show
    done += static_cast<std::size_t>(n);
  }
}

std::string TerminalText(const std::string& text) {
  std::string lines;
  lines.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  if (lines.empty() || lines.back() != '\n') lines += '\n';
  return lines;
}

int ShowOnTerminal(const std::string& text, UINT type) {
  const bool error = (type & MB_ICONMASK) == MB_ICONERROR;
  WriteAll(error ? STDERR_FILENO : STDOUT_FILENO, TerminalText(text));
  return kIdOk;
}

}  // namespace

int MessageBoxA(HWND /*owner*/, LPCSTR text, LPCSTR /*caption*/, UINT type) {
  return ShowOnTerminal(text, type);
}

int MessageBoxW(HWND /*owner*/, LPCWSTR text, LPCWSTR /*caption*/, UINT type) {
  return ShowOnTerminal(posix::WideToBytes(text), type);
}

}  // namespace os
