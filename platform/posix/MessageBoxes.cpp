// Message boxes: a GTK dialog where a display is reachable; elsewhere the
// box's text alone on the terminal, error boxes to standard error and all
// others to standard output.
#include <unistd.h>

#include <string>

#include "../OsApi.h"
#include "Desktop.h"
#include "Names.h"
#include "StandardStreams.h"

namespace os {
namespace {

constexpr int kIdOk = 1;

// The text's lines, each ended by a line feed alone.
std::string Lines(const std::string& text) {
  std::string lines;
  lines.reserve(text.size() + 1);
  // Whole runs up to each CR LF at a time: a report has a line a file.
  std::size_t from = 0;
  for (std::size_t crlf; (crlf = text.find("\r\n", from)) != std::string::npos; from = crlf + 1)
    lines.append(text, from, crlf - from);
  lines.append(text, from, std::string::npos);
  if (lines.empty() || lines.back() != '\n') lines += '\n';
  return lines;
}

TDesktopIcon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONINFORMATION:
      return kDesktopIconInformation;
    case MB_ICONEXCLAMATION:
      return kDesktopIconWarning;
    case MB_ICONERROR:
      return kDesktopIconError;
    default:
      return kDesktopIconNone;
  }
}

// As Windows places a box: only a system-modal one stays above other
// windows; a task-modal one is modal to the program alone, and
// MB_SETFOREGROUND brings the box forward as it appears, no more.
unsigned StandingOf(UINT type) {
  unsigned standing = 0;
  if ((type & MB_SYSTEMMODAL) != 0) standing |= kDesktopBoxModal | kDesktopBoxKeptAbove;
  if ((type & MB_TASKMODAL) != 0) standing |= kDesktopBoxModal;
  if ((type & MB_SETFOREGROUND) != 0) standing |= kDesktopBoxBroughtForward;
  return standing;
}

void ShowOnDesktop(const TDesktopModule& desktop, const std::string& text,
                   const std::string& caption, UINT type) {
  std::string lines = Lines(text);
  while (!lines.empty() && lines.back() == '\n') lines.pop_back();
  desktop.ShowBox(lines.c_str(), caption.c_str(), IconOf(type), StandingOf(type));
}

int ShowBox(const std::string& text, const std::string& caption, UINT type) {
  if (const TDesktopModule* desktop = posix::Desktop()) {
    ShowOnDesktop(*desktop, text, caption, type);
  } else {
    const bool error = (type & MB_ICONMASK) == MB_ICONERROR;
    posix::WriteStandardStream(error ? STDERR_FILENO : STDOUT_FILENO, Lines(text));
  }
  return kIdOk;
}

}  // namespace

int MessageBoxA(HWND /*owner*/, LPCSTR text, LPCSTR caption, UINT type) {
  return ShowBox(text, caption, type);
}

int MessageBoxW(HWND /*owner*/, LPCWSTR text, LPCWSTR caption, UINT type) {
  return ShowBox(posix::WideToBytes(text), posix::WideToBytes(caption), type);
}

}  // namespace os
