// Runs the program and reads its message box as a user sees it.
#include <array>
#include <cstdlib>

#include "Harness.h"
// After the harness's <windows.h>.
#include <objbase.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>

namespace e2e::win32 {
namespace {

constexpr DWORD kBoxTimeoutMs = 180000;
constexpr DWORD kEndTimeoutMs = 30000;

// The visible dialog of the process, or null once the process has ended or
// the time is up.
HWND WaitForBox(HANDLE process) {
  for (DWORD waited = 0; waited < kBoxTimeoutMs; waited += 20) {
    if (const HWND box = FindBoxOf(GetProcessId(process))) return box;
    if (WaitForSingleObject(process, 20) == WAIT_OBJECT_0) return nullptr;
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

bool Within(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Where the box and its OK button stand, before anything moves them.
void ReadPlace(HWND box, TBox& read) {
  RECT work, place, ok;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(box, &place);
  read.Place = place;
  const HWND button = GetDlgItem(box, IDOK);
  read.WithinWorkArea = Within(place, work);
  read.OkShown = button != nullptr && IsWindowVisible(button) && GetWindowRect(button, &ok) &&
                 Within(ok, place) && Within(ok, work);
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  read.OkFocused = button != nullptr &&
                   GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &thread) &&
                   thread.hwndFocus == button;
  read.Foreground = GetForegroundWindow() == box;
}

// The text as a user reads it. The rich edit control gives each line end
// as a carriage return and a line feed, where the program gave a line feed
// only; and it shows the spaces that start a line as non-breaking ones,
// which look the same.
std::wstring AsRead(std::wstring text) {
  std::wstring read;
  bool lineStart = true;
  for (std::size_t at = 0; at < text.size(); ++at) {
    wchar_t c = text[at];
    if (c == L'\r' && at + 1 < text.size() && text[at + 1] == L'\n') continue;
    if (c == L'\r') c = L'\n';
    if (lineStart && c == L'\u00A0') c = L' ';
    lineStart = c == L'\n' || (lineStart && c == L' ');
    read += c;
  }
  return read;
}

// How many rows of the box that scrolls a test reads: enough for the
// reports laid out row by row, few enough to read a long report quickly.
constexpr int kRowsRead = 400;

// Where the rich edit control put a character, in its own coordinates.
POINT PlaceOf(HWND text, int at) {
  DWORD_PTR place = 0;
  SendMessageTimeoutW(text, EM_POSFROMCHAR, static_cast<WPARAM>(at), 0, SMTO_ABORTIFHUNG,
                      10000, &place);
  return {static_cast<short>(LOWORD(place)), static_cast<short>(HIWORD(place))};
}

// The control's first rows: where each starts in the text as read, whose
// places are the control's own, one for each line end.
std::vector<TRow> RowsOf(HWND text, const std::wstring& read, int lines) {
  std::vector<TRow> rows;
  for (int line = 0; line < std::min(lines, kRowsRead); ++line) {
    DWORD_PTR first = 0;
    SendMessageTimeoutW(text, EM_LINEINDEX, static_cast<WPARAM>(line), 0, SMTO_ABORTIFHUNG,
                        10000, &first);
    rows.push_back({static_cast<int>(first), -1});
  }
  for (std::size_t at = 0; at < rows.size(); ++at) {
    const std::size_t end = at + 1 < rows.size() ? static_cast<std::size_t>(rows[at + 1].First)
                                                 : read.find(L'\n', rows[at].First);
    const std::size_t shown = read.find_first_not_of(L" \n", rows[at].First);
    if (shown != std::wstring::npos && shown < std::min(end, read.size()))
      rows[at].TextX = PlaceOf(text, static_cast<int>(shown)).x;
  }
  return rows;
}

TBox ReadBox(HWND box) {
  TBox read;
  wchar_t caption[256] = {};
  GetWindowTextW(box, caption, 256);
  read.Caption = caption;
  const HWND text = TextControl(box);
  read.Scrolls = GetDlgItem(box, kDialogTextId) == nullptr;
  read.Text = read.Scrolls ? AsRead(WindowText(text)) : WindowText(text);
  DWORD_PTR lines = 0;
  if (read.Scrolls) {
    SendMessageTimeoutW(text, EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG, 10000, &lines);
    read.Rows = RowsOf(text, read.Text, static_cast<int>(lines));
  }
  read.Lines = static_cast<int>(lines);
  read.Topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  ReadPlace(box, read);
  read.Icon = ShownIcon(box);
  return read;
}

void PressOk(HWND box) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
}

// A key pressed and let go in the box, with Ctrl held when asked.
void PressKey(HWND box, WORD key, bool control = false) {
  if (GetForegroundWindow() != box) SetForegroundWindow(box);
  std::vector<INPUT> keys;
  const auto add = [&](WORD code, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    input.ki.dwFlags = flags;
    keys.push_back(input);
  };
  if (control) add(VK_CONTROL, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  if (control) add(VK_CONTROL, KEYEVENTF_KEYUP);
  SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

void Close(HWND box, TClose close) {
  switch (close) {
    case TClose::OkCommand: PressOk(box); break;
    case TClose::ReturnKey: PressKey(box, VK_RETURN); break;
    case TClose::EscapeKey: PressKey(box, VK_ESCAPE); break;
    case TClose::SpaceKey: PressKey(box, VK_SPACE); break;
    case TClose::CloseButton: PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); break;
  }
}

// The text's focus: the control has it once a Tab moved it there.
bool TextFocused(HWND box) {
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  return GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &thread) &&
         thread.hwndFocus == TextControl(box);
}

// Ctrl+C in the box, after Tab and Ctrl+A for the whole text when asked,
// and what it put on the clipboard once it changed.
std::wstring PressCopy(HWND box, const std::wstring& before, TCopy copy) {
  if (copy == TCopy::AllText) {
    PressKey(box, VK_TAB);
    for (int attempt = 0; attempt < 100 && !TextFocused(box); ++attempt) Sleep(20);
    PressKey(box, 'A', true);
  }
  PressKey(box, 'C', true);
  std::wstring copied = before;
  for (int attempt = 0; attempt < 100 && copied == before; ++attempt, Sleep(20))
    copied = ClipboardText();
  return copied;
}

// The file's full path as the system names a process's image.
std::wstring ImagePath(HANDLE process) {
  wchar_t path[MAX_PATH * 4] = {};
  DWORD size = MAX_PATH * 4;
  return QueryFullProcessImageNameW(process, 0, path, &size) ? std::wstring(path, size)
                                                               : std::wstring();
}

// The running processes of the program.
std::vector<DWORD> ProcessesOf(const std::wstring& program) {
  std::vector<DWORD> found;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (process == nullptr) continue;
    if (_wcsicmp(ImagePath(process).c_str(), program.c_str()) == 0)
      found.push_back(entry.th32ProcessID);
    CloseHandle(process);
  }
  CloseHandle(snapshot);
  return found;
}

// A process of the program that was not running before, once it runs; null
// when none comes in time.
HANDLE NewProcessOf(const std::wstring& program, const std::vector<DWORD>& before) {
  for (DWORD waited = 0; waited < kBoxTimeoutMs; waited += 20, Sleep(20)) {
    for (const DWORD id : ProcessesOf(program)) {
      if (std::find(before.begin(), before.end(), id) != before.end()) continue;
      if (const HANDLE process =
              OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id))
        return process;
    }
  }
  return nullptr;
}

// Reads the started program's box and clipboard, closes the box and waits
// for the end.
TRun Watch(HANDLE process, TClose close, TCopy copy = TCopy::Nothing) {
  TRun run;
  run.Started = true;
  if (const HWND box = WaitForBox(process)) {
    run.BoxShown = true;
    run.Box = ReadBox(box);
    run.ClipboardWhileOpen = ClipboardText();
    if (copy != TCopy::Nothing) run.Copied = PressCopy(box, run.ClipboardWhileOpen, copy);
    Close(box, close);
  }
  run.Ended = WaitForSingleObject(process, kEndTimeoutMs) == WAIT_OBJECT_0;
  if (!run.Ended) TerminateProcess(process, 255);
  GetExitCodeProcess(process, &run.ExitCode);
  CloseHandle(process);
  return run;
}

}  // namespace

TRun RunProgram(const std::wstring& program, const std::wstring& commandLine,
                const std::wstring& folder, TClose close, TCopy copy) {
  std::wstring line = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &process))
    return {};
  CloseHandle(process.hThread);
  return Watch(process.hProcess, close, copy);
}

TRun RunShortcut(const std::wstring& shortcut, const std::wstring& parameters,
                 const std::wstring& program, TClose close) {
  const std::vector<DWORD> before = ProcessesOf(program);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  execute.lpFile = shortcut.c_str();
  execute.lpParameters = parameters.c_str();
  execute.nShow = SW_SHOWNORMAL;
  const bool executed = ShellExecuteExW(&execute) != FALSE;
  if (SUCCEEDED(com)) CoUninitialize();
  if (!executed) return {};
  // The shell starts a shortcut's target through the shortcut's own menu,
  // and then gives no handle of the process.
  const HANDLE process =
      execute.hProcess != nullptr ? execute.hProcess : NewProcessOf(program, before);
  return process != nullptr ? Watch(process, close) : TRun{};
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
