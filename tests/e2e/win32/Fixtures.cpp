// The harness's files, holders and clipboard.
#include <cstring>

#include "Harness.h"
#include "support/RemoveTreeW.h"

namespace e2e::win32 {
namespace {

// Fixtures may be longer than the classic limit, so they are made through
// the \\?\ form.
std::wstring Long(const std::wstring& path) { return L"\\\\?\\" + path; }

// Writes the content, then stretches the file when size is larger; size 0 leaves just the content.
// The handle shares nothing and is closed before returning, so a holder can open the file
// afterwards.
bool WriteFile(const std::wstring& path, const std::string& content, std::uint64_t size) {
  const HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written,
                        nullptr) != FALSE;
  if (size > content.size()) {
    // Moving the end past the written bytes gives the file its length without sending that many
    // bytes through a buffer.
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    ok = ok && SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  }
  CloseHandle(file);
  return ok;
}

}  // namespace

// The first conversion only measures and the second fills. The length is passed explicitly, so no
// NUL is counted in the result. Empty text returns early because the system call fails on a length
// of 0.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  std::wstring wide(static_cast<std::size_t>(
                        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0)),
                    L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(),
                      static_cast<int>(wide.size()));
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(
                       CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr)),
                   '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(),
                      static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8;
}

// A short name, so that the cases' longest names still fit the classic
// limit inside it.
TFolder::TFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  wchar_t full[MAX_PATH];
  GetFullPathNameW(temp, MAX_PATH, full, nullptr);
  static unsigned counter = 0;
  for (;;) {
    // Process 123456 tries sv3456-1 first. A name left by an earlier run makes CreateDirectoryW
    // fail, and the next number is tried.
    FPath = std::wstring(full) + L"sv" + std::to_wstring(GetCurrentProcessId() % 10000) + L"-" +
            std::to_wstring(++counter);
    if (CreateDirectoryW(FPath.c_str(), nullptr)) break;
  }
}

TFolder::~TFolder() { RemoveTreeW(Long(FPath)); }

// Termination is asynchronous, so each process is given up to 10 seconds to go and release its
// file. Declare the holders after the TFolder: they are then destroyed first, before the folder is
// removed.
THolders::~THolders() {
  for (const HANDLE process : FProcesses) {
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
  }
}

// True once the holder process signals that it is ready. The event is inheritable and has the same
// value in the child, so its number can travel on the command line.
bool THolders::Hold(const std::wstring& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE ready = CreateEventW(&inherit, TRUE, FALSE, nullptr);
  if (ready == nullptr) return false;
  std::wstring line = L"holder " +
                      std::to_wstring(reinterpret_cast<std::uintptr_t>(ready)) + L" \"" + path +
                      L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const std::wstring holder = BesideTests(L"e2e_holder.exe");
  const bool started = CreateProcessW(holder.c_str(), line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  bool holding = false;
  if (started) {
    CloseHandle(process.hThread);
    // Kept before the wait, so that the destructor also ends a holder that never signals.
    FProcesses.push_back(process.hProcess);
    // Waiting on the process too ends the wait at once if the holder exits early; that gives index
    // 1, and so false.
    const HANDLE waits[] = {ready, process.hProcess};
    holding = WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
  }
  CloseHandle(ready);
  return holding;
}

// Fixtures are made in table order and the first failure stops the work. No parent folders are
// created, so a directory must come before the files in it.
bool LayOut(const TFolder& folder, const TCase& c, THolders& holders) {
  for (const TFixture& f : c.Fixtures) {
    const std::wstring path = folder.Path() + L"\\" + Wide(f.Name);
    bool ok = false;
    switch (f.Kind) {
      case TFixture::File: ok = WriteFile(path, f.Content, 0); break;
      case TFixture::Directory: ok = CreateDirectoryW(Long(path).c_str(), nullptr); break;
      case TFixture::Sparse: ok = WriteFile(path, "", f.Size); break;
      case TFixture::HeldForWriting:
        ok = WriteFile(path, f.Content, 0) && holders.Hold(path);
        break;
      default: ok = false; break;  // a kind Windows has no file for
    }
    if (!ok) return false;
  }
  return true;
}

std::wstring ClipboardText() {
  std::wstring text;
  // Another process may have the clipboard open, so opening is retried for about a second.
  for (int attempt = 0; attempt < 50 && !OpenClipboard(nullptr); ++attempt) Sleep(20);
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool PutClipboardText(const std::wstring& text) {
  // The terminating NUL is included: 24 characters take 50 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (block == nullptr) return false;
  std::memcpy(GlobalLock(block), text.c_str(), bytes);
  GlobalUnlock(block);
  bool open = false;
  for (int attempt = 0; attempt < 50 && !(open = OpenClipboard(nullptr)); ++attempt) Sleep(20);
  const bool put = open && EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  if (open) CloseClipboard();
  // Once SetClipboardData succeeds the system owns the block, so it is freed here only on failure.
  if (!put) GlobalFree(block);
  return put;
}

// The offset counts from the image's load address. With BaseOfCode 0x1000 and SizeOfCode 0x5000,
// 0x5FFF is inside and 0x6000 is not.
bool IsCodeOffset(const std::wstring& program, DWORD offset) {
  const HANDLE file = CreateFileW(program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::vector<unsigned char> head(4096);
  DWORD read = 0;
  ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &read, nullptr);
  CloseHandle(file);
  IMAGE_DOS_HEADER dos;
  IMAGE_NT_HEADERS32 nt;
  if (read < sizeof dos) return false;
  std::memcpy(&dos, head.data(), sizeof dos);
  const auto at = static_cast<std::size_t>(dos.e_lfanew);
  // Both headers must lie within the bytes read, at most the first 4096.
  if (dos.e_magic != IMAGE_DOS_SIGNATURE || at + sizeof nt > read) return false;
  std::memcpy(&nt, head.data() + at, sizeof nt);
  const IMAGE_OPTIONAL_HEADER32& image = nt.OptionalHeader;
  return offset >= image.BaseOfCode && offset < image.BaseOfCode + image.SizeOfCode;
}

std::wstring BesideTests(const std::wstring& relative) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring dir(self, length);
  // Keeps the last backslash, so the relative path can be appended directly; GetFullPathNameW then
  // resolves any ".." in it.
  dir.resize(dir.find_last_of(L'\\') + 1);
  wchar_t full[MAX_PATH];
  GetFullPathNameW((dir + relative).c_str(), MAX_PATH, full, nullptr);
  return full;
}

}  // namespace e2e::win32
