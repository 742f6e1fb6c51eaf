// The harness's reading of one run, for the installer's check: runs an
// installed program on the files given, or has the shell start a shortcut
// with them as Explorer's Send To does, and prints what its box showed; or
// prints the program a shortcut starts, as the shell resolves it; or goes
// through the installer's pages as a user does, typing the folder, and
// compares the last page's picture with the bitmap given; or uninstalls,
// waiting for the copy the uninstaller leaves running; or runs an
// installer or uninstaller while the program's box is open, answering
// through its pages (cancel or retry) or silent.
//   e2e_installed run PROGRAM FOLDER FILE...
//   e2e_installed sendto SHORTCUT PROGRAM FILE...
//   e2e_installed link SHORTCUT
//   e2e_installed setup INSTALLER FOLDER [PICTURE]
//   e2e_installed uninstall UNINSTALLER [ARGUMENT...]
//   e2e_installed while-running PROGRAM FOLDER FILE ANSWER COMMAND [ARGUMENT...]
// Output is UTF-8: caption, icon, exit code and the clipboard's text while
// the box was open, one a line, then the box's text; for setup, the folder
// the page offered and its note, the texts of the last page, one a line,
// and the picture's comparison; for while-running, the question asked and
// the command's exit code.
#include <shlobj.h>

#include <cstdio>
#include <cwchar>

#include "Harness.h"
#include "InstallerPages.h"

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
  if (mode == L"setup" && (argc == 4 || argc == 5))
    return RunSetup(argv[2], argv[3], argc == 5 ? argv[4] : L"");
  if (mode == L"uninstall" && argc >= 3) {
    const std::wstring uninstaller = argv[2];
    return Uninstall(uninstaller, L"\"" + uninstaller + L"\"" + Arguments(argc - 3, argv + 3));
  }
  const std::wstring how = argc > 5 ? argv[5] : L"";
  if (mode == L"while-running" && argc >= 7 &&
      (how == L"silent" || how == L"cancel" || how == L"retry")) {
    const TAnswer answer = how == L"retry"    ? TAnswer::Retry
                           : how == L"cancel" ? TAnswer::Cancel
                                              : TAnswer::Silent;
    const std::wstring command = argv[6];
    const std::wstring line = L"\"" + command + L"\"" + Arguments(argc - 7, argv + 7);
    return WhileRunning(argv[2], argv[3], argv[4], command, line, answer);
  }
  std::fprintf(stderr,
               "usage: e2e_installed run PROGRAM FOLDER FILE...\n"
               "       e2e_installed sendto SHORTCUT PROGRAM FILE...\n"
               "       e2e_installed link SHORTCUT\n"
               "       e2e_installed setup INSTALLER FOLDER [PICTURE]\n"
               "       e2e_installed uninstall UNINSTALLER [ARGUMENT...]\n"
               "       e2e_installed while-running PROGRAM FOLDER FILE silent|cancel|retry "
               "COMMAND [ARGUMENT...]\n");
  return 2;
}
