// Drives the installer's and the uninstaller's windows from outside, as a
// user does: finds each page once it shows, reads what it says, and presses
// its buttons.
#include "InstallerPages.h"

#include <cstdio>
#include <cwchar>
#include <vector>

#include "Harness.h"

namespace e2e::win32 {
namespace {

constexpr int kTries = 600;  // of 100 ms: a minute for each page
// The controls as NSIS numbers them, and the installer's own note.
constexpr int kDirectoryEdit = 1019;
constexpr int kDirectoryNote = 1300;

// A control's text, asked of its own process: GetWindowText gives only a
// caption across processes, not an edit control's text.
std::wstring Text(HWND window) {
  wchar_t text[2048] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      10000, &copied);
  return text;
}

// The installer's window and the page it shows.
struct TPage {
  HWND Window = nullptr;
  HWND Page = nullptr;
};

BOOL CALLBACK FindBitmapStatic(HWND control, LPARAM parameter) {
  wchar_t className[16] = {};
  GetClassNameW(control, className, 16);
  if (_wcsicmp(className, L"Static") != 0 ||
      (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP)
    return TRUE;
  *reinterpret_cast<HWND*>(parameter) = control;
  return FALSE;
}

HWND Picture(HWND page) {
  HWND image = nullptr;
  EnumChildWindows(page, FindBitmapStatic, reinterpret_cast<LPARAM>(&image));
  return image;
}

// What a page must have before it counts as shown: a control of its own
// (with its text), or the last page's picture.
constexpr int kPicture = -1;

bool Has(HWND page, int control) {
  if (control == 0) return true;
  if (control == kPicture) return Picture(page) != nullptr;
  const HWND child = GetDlgItem(page, control);
  return child != nullptr && !Text(child).empty();
}

// The page once it has the control (or the picture) and the window's Next
// button reads as given.
TPage FindPage(DWORD processId, int control, const wchar_t* nextText) {
  for (int i = 0; i < kTries; ++i) {
    TBoxSearch search{processId, nullptr};
    EnumWindows(FindBoxOfProcess, reinterpret_cast<LPARAM>(&search));
    if (search.Box != nullptr) {
      const HWND page = FindWindowExW(search.Box, nullptr, L"#32770", nullptr);
      if (page != nullptr && Has(page, control) &&
          (nextText == nullptr || Text(GetDlgItem(search.Box, IDOK)) == nextText))
        return {search.Box, page};
    }
    Sleep(100);
  }
  return {};
}

struct TQuestionSearch {
  DWORD ProcessId;
  HWND Box;
};

// A message box of the process that offers Retry.
BOOL CALLBACK FindQuestion(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<TQuestionSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.ProcessId || !IsWindowVisible(window) ||
      GetDlgItem(window, IDRETRY) == nullptr)
    return TRUE;
  search.Box = window;
  return FALSE;
}

HWND WaitForQuestion(HANDLE process) {
  for (int i = 0; i < kTries; ++i) {
    TQuestionSearch search{GetProcessId(process), nullptr};
    EnumWindows(FindQuestion, reinterpret_cast<LPARAM>(&search));
    if (search.Box != nullptr) return search.Box;
    if (WaitForSingleObject(process, 100) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

void Press(HWND window, int button) {
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
}

BOOL CALLBACK PrintStatic(HWND control, LPARAM) {
  wchar_t className[16] = {};
  GetClassNameW(control, className, 16);
  const std::wstring text = Text(control);
  if (IsWindowVisible(control) && _wcsicmp(className, L"Static") == 0 && !text.empty())
    std::printf("%s\n", Utf8(text).c_str());
  return TRUE;
}

using TPixels = std::vector<COLORREF>;

TPixels Bits(HDC dc, HBITMAP bitmap, int w, int h) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  TPixels pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS);
  for (COLORREF& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

// What the screen shows of the control.
TPixels Shown(HWND control, int& w, int& h) {
  RECT place;
  GetWindowRect(control, &place);
  w = place.right - place.left;
  h = place.bottom - place.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, place.left, place.top, SRCCOPY);
  SelectObject(memory, old);
  TPixels pixels = Bits(memory, bitmap, w, h);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The bitmap file as a person would see it in a place of w x h: at its own
// size, centred, the rest in the colour of its top-left pixel.
TPixels Expected(const std::wstring& file, int w, int h) {
  const auto bitmap = static_cast<HBITMAP>(
      LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (bitmap == nullptr) return {};
  BITMAP size{};
  GetObjectW(bitmap, sizeof size, &size);
  const HDC screen = GetDC(nullptr);
  const TPixels own = Bits(screen, bitmap, size.bmWidth, size.bmHeight);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  TPixels placed(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), own[0]);
  const int left = w / 2 - size.bmWidth / 2, top = h / 2 - size.bmHeight / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int bx = x - left, by = y - top;
      if (bx >= 0 && by >= 0 && bx < size.bmWidth && by < size.bmHeight)
        placed[static_cast<std::size_t>(y * w + x)] = own[static_cast<std::size_t>(by * size.bmWidth + bx)];
    }
  }
  return placed;
}

// Counts the pixels that differ from the picture; the page paints after it
// shows, so the count is taken again until it settles at nothing.
void PrintPicture(HWND page, const std::wstring& file) {
  const HWND image = Picture(page);
  if (image == nullptr) {
    std::printf("picture: none\n");
    return;
  }
  std::size_t differ = 0, all = 0;
  int w = 0, h = 0;
  for (int attempt = 0; attempt < kTries / 2; ++attempt, Sleep(100)) {
    const TPixels shown = Shown(image, w, h);
    const TPixels expected = Expected(file, w, h);
    all = shown.size();
    differ = expected.size() == all ? 0 : all;
    for (std::size_t i = 0; differ != all && i < all; ++i) differ += shown[i] != expected[i];
    if (differ == 0) break;
  }
  if (differ == 0)
    std::printf("picture: %dx%d as drawn\n", w, h);
  else
    std::printf("picture: %dx%d, %zu of %zu pixels not as drawn\n", w, h, differ, all);
}

HANDLE Start(const std::wstring& program, std::wstring line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

// The exit code once the process ends in time; 259 (still active) if not,
// after ending it.
DWORD Ended(HANDLE process, DWORD milliseconds) {
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0) TerminateProcess(process, 1);
  else GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return code;
}

// The wizard's last step, once the work is done: its Close button, or
// Cancel, the one left to press after the work was stopped.
bool Close(HANDLE process) {
  const TPage last = FindPage(GetProcessId(process), 0, L"&Close");
  if (last.Window == nullptr) return false;
  for (int i = 0; i < kTries; ++i, Sleep(100)) {
    for (const int button : {IDOK, IDCANCEL}) {
      if (IsWindowEnabled(GetDlgItem(last.Window, button))) {
        Press(last.Window, button);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int RunSetup(const std::wstring& installer, const std::wstring& folder,
             const std::wstring& picture) {
  const HANDLE process = Start(installer, L"\"" + installer + L"\"");
  if (process == nullptr) {
    std::fprintf(stderr, "the installer did not start\n");
    return 1;
  }
  const TPage directory = FindPage(GetProcessId(process), kDirectoryEdit, nullptr);
  if (directory.Page == nullptr) {
    std::fprintf(stderr, "the installer showed no directory page\n");
    Ended(process, 0);
    return 1;
  }
  std::printf("folder: %s\n", Utf8(Text(GetDlgItem(directory.Page, kDirectoryEdit))).c_str());
  // The page takes the change at once, as from the keyboard.
  SetDlgItemTextW(directory.Page, kDirectoryEdit, folder.c_str());
  std::printf("note: %s\n", Utf8(Text(GetDlgItem(directory.Page, kDirectoryNote))).c_str());
  if (!IsWindowEnabled(GetDlgItem(directory.Window, IDOK))) {
    std::printf("install: refused\n");
    Press(directory.Window, IDCANCEL);
    return Ended(process, 30000) == STILL_ACTIVE ? 1 : 0;
  }
  Press(directory.Window, IDOK);
  const TPage finish = FindPage(GetProcessId(process), kPicture, L"&Finish");
  if (finish.Page == nullptr) {
    std::fprintf(stderr, "the installer showed no last page\n");
    Ended(process, 0);
    return 1;
  }
  EnumChildWindows(finish.Window, PrintStatic, 0);
  if (!picture.empty()) PrintPicture(finish.Page, picture);
  Press(finish.Window, IDOK);
  return Ended(process, 30000) == 0 ? 0 : 1;
}

int Uninstall(const std::wstring& uninstaller, const std::wstring& commandLine) {
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring line = commandLine;
  if (job == nullptr ||
      !CreateProcessW(uninstaller.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                      nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "the uninstaller did not start\n");
    return 1;
  }
  const bool inJob = AssignProcessToJobObject(job, process.hProcess) != FALSE;
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The copy it starts is in the job too; the uninstall is over once no
  // process of the job is left.
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
  bool over = false;
  for (int i = 0; inJob && i < kTries * 50 && !over; ++i, Sleep(20)) {
    over = QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                     sizeof accounting, nullptr) &&
           accounting.ActiveProcesses == 0;
  }
  CloseHandle(job);
  if (!over) std::fprintf(stderr, "the uninstall did not end\n");
  return over ? 0 : 1;
}

int WhileRunning(const std::wstring& program, const std::wstring& folder,
                 const std::wstring& file, const std::wstring& command,
                 const std::wstring& commandLine, TAnswer answer) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION running{};
  std::wstring line = L"\"" + program + L"\" \"" + file + L"\"";
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &running)) {
    std::fprintf(stderr, "the program did not start\n");
    return 1;
  }
  CloseHandle(running.hThread);
  HWND box = nullptr;
  for (int i = 0; i < kTries * 3 && box == nullptr; ++i, Sleep(100))
    box = FindBoxOf(running.dwProcessId);
  if (box == nullptr) {
    std::fprintf(stderr, "the program showed no box\n");
    Ended(running.hProcess, 0);
    return 1;
  }
  const HANDLE process = Start(command, commandLine);
  bool done = process != nullptr;
  if (done && answer != TAnswer::Silent) {
    const TPage confirm = FindPage(GetProcessId(process), 0, L"&Uninstall");
    if (confirm.Window != nullptr) Press(confirm.Window, IDOK);
    const HWND question = WaitForQuestion(process);
    done = question != nullptr;
    if (done) {
      std::printf("box: %s\n", Utf8(Text(GetDlgItem(question, kDialogTextId))).c_str());
      if (answer == TAnswer::Retry) {
        Press(box, IDOK);
        WaitForSingleObject(running.hProcess, 30000);
        Press(question, IDRETRY);
      } else {
        Press(question, IDCANCEL);
      }
      done = Close(process);
    }
  }
  const DWORD code = process != nullptr ? Ended(process, 60000) : STILL_ACTIVE;
  if (done) std::printf("exit: %lu\n", static_cast<unsigned long>(code));
  Press(box, IDOK);
  Ended(running.hProcess, 30000);
  return done ? 0 : 1;
}

}  // namespace e2e::win32
