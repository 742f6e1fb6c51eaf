// The harness's reading of one run, for the installer's check: runs an
// installed program on the files given, or has the shell start a shortcut
// with them as Explorer's Send To does, and prints what its box showed; or
// prints the program a shortcut starts, as the shell resolves it; or goes
// through the installer's pages as a user does, typing the folder.
//   e2e_installed run PROGRAM FOLDER FILE...
//   e2e_installed sendto SHORTCUT PROGRAM FILE...
//   e2e_installed link SHORTCUT
//   e2e_installed setup INSTALLER FOLDER
// Output is UTF-8: caption, icon, exit code and the clipboard's text while
// the box was open, one a line, then the box's text; for setup, the texts
// of the last page, one a line.
#include <shlobj.h>

#include <cstdio>
#include <cwchar>

#include "Harness.h"

namespace {

using namespace e2e::win32;

// The files as the shell writes them after a program: each after one
// space, quoted when it holds one.
std::wstring Arguments(int count, wchar_t** files) {
  std::wstring line;
  for (int i = 0; i < count; ++i) {
    const std::wstring file = files[i];
    line += file.find(L' ') == std::wstring::npos ? L" " + file : L" \"" + file + L"\"";
  }
  return line;
}

int Print(const TRun& run, const std::wstring& started) {
  if (!run.Started || !run.BoxShown) {
    std::fprintf(stderr, "%s showed no box\n", Utf8(started).c_str());
    return 1;
  }
  std::printf("caption: %s\nicon: %s\nexit: %lu\nclipboard: %s\n%s\n",
              Utf8(run.Box.Caption).c_str(), Name(run.Box.Icon),
              static_cast<unsigned long>(run.ExitCode), Utf8(run.ClipboardWhileOpen).c_str(),
              Utf8(run.Box.Text).c_str());
  return run.Ended ? 0 : 1;
}

int PrintTarget(const std::wstring& shortcut) {
  if (FAILED(CoInitialize(nullptr))) return 1;
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  wchar_t target[MAX_PATH] = {};
  const bool read =
      SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
      SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ)) &&
      SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, 0));
  if (file != nullptr) file->Release();
  if (link != nullptr) link->Release();
  CoUninitialize();
  if (!read) return 1;
  std::printf("%s\n", Utf8(target).c_str());
  return 0;
}

// The installer's window and the page it shows, once the page has the
// control.
struct TPage {
  HWND Window = nullptr;
  HWND Page = nullptr;
};

TPage FindPage(DWORD processId, int control, const wchar_t* nextText) {
  for (int i = 0; i < 600; ++i) {
    TBoxSearch search{processId, nullptr};
    EnumWindows(FindBoxOfProcess, reinterpret_cast<LPARAM>(&search));
    if (search.Box != nullptr) {
      const HWND page = FindWindowExW(search.Box, nullptr, L"#32770", nullptr);
      wchar_t text[64] = {};
      GetDlgItemTextW(search.Box, IDOK, text, 64);
      if (page != nullptr && (control == 0 || GetDlgItem(page, control) != nullptr) &&
          (nextText == nullptr || std::wcscmp(text, nextText) == 0))
        return {search.Box, page};
    }
    Sleep(100);
  }
  return {};
}

BOOL CALLBACK PrintStatic(HWND control, LPARAM) {
  wchar_t className[16] = {};
  GetClassNameW(control, className, 16);
  wchar_t text[1024] = {};
  if (IsWindowVisible(control) && _wcsicmp(className, L"Static") == 0 &&
      GetWindowTextW(control, text, 1024) > 0)
    std::printf("%s\n", Utf8(text).c_str());
  return TRUE;
}

void Next(const TPage& page) {
  PostMessageW(page.Window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(page.Window, IDOK)));
}

// The directory page's edit control, as NSIS numbers it.
constexpr int kDirectoryEdit = 1019;

int RunSetup(const std::wstring& installer, const std::wstring& folder) {
  std::wstring line = L"\"" + installer + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(installer.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    std::fprintf(stderr, "the installer did not start\n");
    return 1;
  }
  int result = 1;
  const TPage directory = FindPage(process.dwProcessId, kDirectoryEdit, nullptr);
  if (directory.Page == nullptr) {
    std::fprintf(stderr, "the installer showed no directory page\n");
  } else {
    SetDlgItemTextW(directory.Page, kDirectoryEdit, folder.c_str());
    Next(directory);
    const TPage finish = FindPage(process.dwProcessId, 0, L"&Finish");
    if (finish.Page == nullptr) {
      std::fprintf(stderr, "the installer showed no last page\n");
    } else {
      EnumChildWindows(finish.Window, PrintStatic, 0);
      Next(finish);
      result = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0 ? 0 : 1;
    }
  }
  if (result != 0) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"run" && argc >= 4) {
    const std::wstring program = argv[2];
    const std::wstring line = L"\"" + program + L"\"" + Arguments(argc - 4, argv + 4);
    return Print(RunProgram(program, line, argv[3]), program);
  }
  if (mode == L"sendto" && argc >= 5) {
    // The shell puts its own space after the shortcut's target.
    const std::wstring parameters = Arguments(argc - 4, argv + 4).substr(1);
    return Print(RunShortcut(argv[2], parameters, argv[3]), argv[2]);
  }
  if (mode == L"link" && argc == 3) return PrintTarget(argv[2]);
  if (mode == L"setup" && argc == 4) return RunSetup(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: e2e_installed run PROGRAM FOLDER FILE...\n"
               "       e2e_installed sendto SHORTCUT PROGRAM FILE...\n"
               "       e2e_installed link SHORTCUT\n"
               "       e2e_installed setup INSTALLER FOLDER\n");
  return 2;
}
