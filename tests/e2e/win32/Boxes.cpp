// Runs the program and reads its message box as a user sees it.
#include <array>
#include <cstdlib>

#include "Harness.h"

namespace e2e::win32 {
namespace {

constexpr DWORD kBoxTimeoutMs = 180000;
constexpr DWORD kEndTimeoutMs = 30000;
constexpr int kDialogTextId = 0xFFFF;  // the box's static text

struct TSearch {
  DWORD ProcessId;
  HWND Box;
};

BOOL CALLBACK FindBoxOfProcess(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<TSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (owner == search.ProcessId && IsWindowVisible(window) &&
      std::wcscmp(className, L"#32770") == 0) {
    search.Box = window;
    return FALSE;
  }
  return TRUE;
}

// The visible dialog of the process, or null once the process has ended or
// the time is up.
HWND WaitForBox(const PROCESS_INFORMATION& process) {
  for (DWORD waited = 0; waited < kBoxTimeoutMs; waited += 20) {
    TSearch search{process.dwProcessId, nullptr};
    EnumWindows(FindBoxOfProcess, reinterpret_cast<LPARAM>(&search));
    if (search.Box != nullptr && GetDlgItem(search.Box, kDialogTextId) != nullptr)
      return search.Box;
    if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length);
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 10000, &copied);
  text.resize(copied);
  return text;
}

struct TIconSearch {
  HWND Icon;
};

BOOL CALLBACK FindIconStatic(HWND child, LPARAM parameter) {
  wchar_t className[16] = {};
  GetClassNameW(child, className, 16);
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  if (_wcsicmp(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
    reinterpret_cast<TIconSearch*>(parameter)->Icon = child;
    return FALSE;
  }
  return TRUE;
}

using TPixels = std::vector<COLORREF>;

// The pixels of a w x h area of a device context, as 0x00RRGGBB.
TPixels Pixels(HDC source, int x, int y, int w, int h) {
  const HDC memory = CreateCompatibleDC(source);
  const HBITMAP bitmap = CreateCompatibleBitmap(source, w, h);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, source, x, y, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  TPixels pixels(static_cast<std::size_t>(w * h));
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  for (COLORREF& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

// A standard icon drawn by ourselves on a plain background.
TPixels DrawnIcon(LPCWSTR id, int w, int h, COLORREF background) {
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  const HBRUSH brush = CreateSolidBrush(background);
  const RECT all{0, 0, w, h};
  FillRect(memory, &all, brush);
  DeleteObject(brush);
  DrawIconEx(memory, 0, 0, LoadIconW(nullptr, id), 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
  TPixels pixels = Pixels(memory, 0, 0, w, h);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

int Distance(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
         std::abs(GetBValue(a) - GetBValue(b));
}

// How far the shown pixels are from the icon where the icon is opaque: the
// pixels that come out the same on black and on white.
double Mismatch(const TPixels& shown, LPCWSTR id, int w, int h) {
  const TPixels onBlack = DrawnIcon(id, w, h, RGB(0, 0, 0));
  const TPixels onWhite = DrawnIcon(id, w, h, RGB(255, 255, 255));
  long total = 0, opaque = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (onBlack[i] != onWhite[i]) continue;
    total += Distance(shown[i], onBlack[i]);
    ++opaque;
  }
  return opaque == 0 ? 1e9 : static_cast<double>(total) / static_cast<double>(opaque);
}

// A box with many lines can be larger than the screen, its icon off it:
// the box is moved so that its icon is on the screen.
void BringOnScreen(HWND box, HWND icon) {
  RECT boxPlace, iconPlace;
  GetWindowRect(box, &boxPlace);
  GetWindowRect(icon, &iconPlace);
  SetWindowPos(box, nullptr, boxPlace.left - iconPlace.left + 8, boxPlace.top - iconPlace.top + 8,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The standard icon closest to the shown pixels, if one matches closely.
TShownIcon ClosestIcon(const TPixels& shown, int w, int h) {
  static const std::array<std::pair<LPCWSTR, TShownIcon>, 3> kIcons{{
      {IDI_INFORMATION, TShownIcon::Information},
      {IDI_WARNING, TShownIcon::Exclamation},
      {IDI_ERROR, TShownIcon::Error},
  }};
  double best = 24;  // the right icon matches to 0, the others by 200 and more
  TShownIcon closest = TShownIcon::None;
  for (const auto& [id, kind] : kIcons) {
    const double mismatch = Mismatch(shown, id, w, h);
    if (mismatch < best) best = mismatch, closest = kind;
  }
  return closest;
}

// Which standard icon the box shows. Wine gives no icon handle that can be
// compared across processes, so the box's pixels on the screen are compared
// with the standard icons as this process draws them.
TShownIcon ShownIcon(HWND box) {
  TIconSearch search{nullptr};
  EnumChildWindows(box, FindIconStatic, reinterpret_cast<LPARAM>(&search));
  if (search.Icon == nullptr) return TShownIcon::None;
  BringOnScreen(box, search.Icon);
  const int w = GetSystemMetrics(SM_CXICON), h = GetSystemMetrics(SM_CYICON);
  for (int attempt = 0; attempt < 50; ++attempt, Sleep(100)) {
    RECT place;
    GetWindowRect(search.Icon, &place);
    const HDC screen = GetDC(nullptr);
    const TPixels shown = Pixels(screen, place.left, place.top, w, h);
    ReleaseDC(nullptr, screen);
    const TShownIcon icon = ClosestIcon(shown, w, h);
    if (icon != TShownIcon::None) return icon;  // else not painted yet
  }
  return TShownIcon::None;
}

TBox ReadBox(HWND box) {
  TBox read;
  wchar_t caption[256] = {};
  GetWindowTextW(box, caption, 256);
  read.Caption = caption;
  read.Text = WindowText(GetDlgItem(box, kDialogTextId));
  read.Topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  read.Icon = ShownIcon(box);
  return read;
}

void PressOk(HWND box) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
}

}  // namespace

TRun RunProgram(const std::wstring& program, const std::wstring& commandLine,
                const std::wstring& folder) {
  TRun run;
  std::wstring line = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  run.Started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, folder.c_str(), &startup, &process) != FALSE;
  if (!run.Started) return run;
  CloseHandle(process.hThread);
  if (const HWND box = WaitForBox(process)) {
    run.BoxShown = true;
    run.Box = ReadBox(box);
    run.ClipboardWhileOpen = ClipboardText();
    PressOk(box);
  }
  run.Ended = WaitForSingleObject(process.hProcess, kEndTimeoutMs) == WAIT_OBJECT_0;
  if (!run.Ended) TerminateProcess(process.hProcess, 255);
  GetExitCodeProcess(process.hProcess, &run.ExitCode);
  CloseHandle(process.hProcess);
  return run;
}

const char* Name(TShownIcon icon) {
  switch (icon) {
    case TShownIcon::Information: return "information";
    case TShownIcon::Exclamation: return "exclamation";
    case TShownIcon::Error: return "error";
    case TShownIcon::None: break;
  }
  return "none";
}

}  // namespace e2e::win32
