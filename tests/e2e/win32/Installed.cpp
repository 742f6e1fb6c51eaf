// The harness's reading of one run, for the installer's check: runs an
// installed program on the files given and prints what its box showed; or
// prints the program a shortcut starts, as the shell resolves it.
//   e2e_installed run PROGRAM FOLDER FILE...
//   e2e_installed link SHORTCUT
// Output is UTF-8: caption, icon and exit code, one a line, then the text.
#include <shlobj.h>

#include <cstdio>

#include "Harness.h"

namespace {

using namespace e2e::win32;

int Run(const std::wstring& program, const std::wstring& folder, int count, wchar_t** files) {
  std::wstring line = L"\"" + program + L"\"";
  for (int i = 0; i < count; ++i) {
    const std::wstring file = files[i];
    line += file.find(L' ') == std::wstring::npos ? L" " + file : L" \"" + file + L"\"";
  }
  const TRun run = RunProgram(program, line, folder);
  if (!run.Started || !run.BoxShown) {
    std::fprintf(stderr, "%s showed no box\n", Utf8(program).c_str());
    return 1;
  }
  std::printf("caption: %s\nicon: %s\nexit: %lu\n%s\n", Utf8(run.Box.Caption).c_str(),
              Name(run.Box.Icon), static_cast<unsigned long>(run.ExitCode),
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
  if (mode == L"run" && argc >= 4) return Run(argv[2], argv[3], argc - 4, argv + 4);
  if (mode == L"link" && argc == 3) return PrintTarget(argv[2]);
  std::fprintf(stderr, "usage: e2e_installed run PROGRAM FOLDER FILE... | link SHORTCUT\n");
  return 2;
}
