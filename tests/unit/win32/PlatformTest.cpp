// The Windows services where they add to the system's own: long paths,
// opens of disk files only, and the sharing rule, on real files.
#include <gtest/gtest.h>

#include <string>

#include "support/OneFileDigest.h"
#include "digest/MD5.h"
#include "driver/Lookup.h"
#include "filestream/FileStreamW.h"
#include "platform/RtlExceptions.h"
#include "platform/RtlStrings.h"
#include "platform/win32/LongPaths.h"
#include "support/OwnReasons.h"
// After our headers, whose names <windows.h> would turn into macros.
#include "platform/win32/Win32.h"
#include "support/RemoveTreeW.h"

namespace {

// A fresh folder under the user's temporary folder, removed afterwards.
class TTempFolder {
 public:
  TTempFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    for (unsigned n = GetCurrentProcessId();; ++n) {
      FPath = std::wstring(temp) + L"sumvane-unit-" + std::to_wstring(n);
      if (CreateDirectoryW(FPath.c_str(), nullptr)) break;
    }
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  ~TTempFolder() { RemoveTreeW(L"\\\\?\\" + FPath); }

  const std::wstring& Path() const { return FPath; }

 private:
  std::wstring FPath;
};

std::u16string U16(const std::wstring& text) { return {text.begin(), text.end()}; }

// Writes a file by a name of any length, through the \\?\ form.
void WriteFile(const std::wstring& path, const std::string& content) {
  const HANDLE file = CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
}

std::string OpenFailureMessage(const std::u16string& name) {
  try {
    TFileStreamW stream(name, kOpenReadDenyWrite);
  } catch (const rtl::EFOpenError& failure) {
    return failure.Message();
  }
  return "(opened)";
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Windows names hold no control characters, and their backslashes are
// separators, so a shown name is the name (but for the characters that show
// nothing or reorder the text, escaped everywhere).
TEST(TextRules, ShowNamesAsTheyAreAndCutByCharacters) {
  const std::u16string wide = u"a\nb\x1B\x85\u2028\xDC9B";
  EXPECT_EQ(rtl::ShownName(wide), wide);
  EXPECT_EQ(rtl::ShownName(std::string("C:\\a\nb\x1B")), "C:\\a\nb\x1B");
  EXPECT_EQ(rtl::LeftCharacters("abcdef", 4), "abcd");
  EXPECT_EQ(rtl::LeftCharacters("ab", 4), "ab");
}

TEST(LongPathForm, PrefixesOnlyAbsolutePathsTooLongForTheClassicLimit) {
  const std::wstring part(200, L'd');
  const std::wstring longDrive = L"C:\\" + part + L"\\" + part;
  EXPECT_EQ(os::win32::LongPathForm(L"C:\\short\\a.txt"), L"C:\\short\\a.txt");
  EXPECT_EQ(os::win32::LongPathForm(longDrive.c_str()), L"\\\\?\\" + longDrive);
  EXPECT_EQ(os::win32::LongPathForm((L"C:\\x\\..\\" + part + L"\\" + part).c_str()),
            L"\\\\?\\" + longDrive);
  EXPECT_EQ(os::win32::LongPathForm((L"\\\\server\\share\\" + part + L"\\" + part).c_str()),
            L"\\\\?\\UNC\\server\\share\\" + part + L"\\" + part);
  const std::wstring relative = part + L"\\" + part;
  EXPECT_EQ(os::win32::LongPathForm(relative.c_str()), relative);
  const std::wstring prefixed = L"\\\\?\\" + longDrive;
  EXPECT_EQ(os::win32::LongPathForm(prefixed.c_str()), prefixed);
}

TEST(LongPaths, AreLookedUpOpenedAndDigested) {
  TTempFolder folder;
  const std::wstring dir = folder.Path() + L"\\" + std::wstring(150, L'd');
  ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + dir).c_str(), nullptr));
  const std::wstring file = dir + L"\\" + std::wstring(150, L'f') + L".txt";
  ASSERT_GT(file.size(), 300u);
  WriteFile(file, "abc");
  EXPECT_TRUE(PathFactsW(U16(dir)).IsDirectory);
  EXPECT_TRUE(PathFactsW(U16(dir + L"\\")).IsDirectory);
  EXPECT_EQ(PathFactsW(U16(file)).Size, 3u);
  EXPECT_EQ(DigestToHex(DigestOfFile(U16(file))), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(LongPaths, AMissingOneNamesItsFullPathInTheFailure) {
  TTempFolder folder;
  const std::wstring missing = folder.Path() + L"\\" + std::wstring(300, L'm');
  const std::string message = OpenFailureMessage(U16(missing));
  std::string full(missing.begin(), missing.end());
  EXPECT_NE(message.find("\"" + full + "\""), std::string::npos) << message;
}

TEST(Opens, DevicesAndPipesAreNoFilesToDigest) {
  const HANDLE server = CreateNamedPipeW(L"\\\\.\\pipe\\sumvane-unit", PIPE_ACCESS_DUPLEX,
                                         PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const std::string device = OpenFailureMessage(u"NUL");
  EXPECT_TRUE(EndsWith(device, OwnReason(os::kErrorIsDevice))) << device;
  const std::string pipe = OpenFailureMessage(u"\\\\.\\pipe\\sumvane-unit");
  EXPECT_TRUE(EndsWith(pipe, OwnReason(os::kErrorIsPipe))) << pipe;
  CloseHandle(server);
}

TEST(Opens, AFileOpenForWritingIsRefused) {
  TTempFolder folder;
  const std::wstring path = folder.Path() + L"\\held.txt";
  WriteFile(path, "abc");
  const HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  own::FILE_OPENED opened{};
  EXPECT_EQ(FileOpenW(U16(path), kOpenReadDenyWrite, 0, opened), os::win32::kInvalidHandle);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(writer);
  const os::HANDLE reader = FileOpenW(U16(path), kOpenReadDenyWrite, 0, opened);
  EXPECT_GE(reader, 0);
  EXPECT_TRUE(opened.WritersKeptOut);
  own::Files().Close(reader);
}

// Two handles of one file share its stamp, which a write through either
// moves. A stamp holds no identity: the program compares its stamps within
// one handle only, whose file cannot change.
TEST(FileStamps, TellAFileAndItsChanges) {
  TTempFolder folder;
  const std::wstring path = folder.Path() + L"\\a.txt";
  WriteFile(path, "abc");
  // Shared with writers, so that the test may write through one of them.
  const auto open = [](const std::wstring& name, own::FILE_OPENED& opened) {
    return own::Files().Open(U16(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, 0, &opened);
  };
  own::FILE_OPENED before{}, same{}, after{};
  const os::HANDLE first = open(path, before);
  const os::HANDLE second = open(path, same);
  EXPECT_TRUE(before.Stamp == same.Stamp);
  EXPECT_EQ(before.Stamp.Size, 3u);
  EXPECT_FALSE(before.WritersKeptOut);
  DWORD written = 0;
  ::WriteFile(os::win32::ToSystem(second), "defg", 4, &written, nullptr);
  // Refreshed, the first stamp reads as one taken whole at a new open.
  own::FILE_STAMP refreshed = before.Stamp;
  ASSERT_TRUE(own::Files().RefreshStamp(first, before, &refreshed));
  const os::HANDLE third = open(path, after);
  EXPECT_EQ(refreshed.Size, 4u);
  EXPECT_FALSE(before.Stamp == refreshed);
  EXPECT_TRUE(refreshed == after.Stamp);
  for (const os::HANDLE handle : {first, second, third}) own::Files().Close(handle);
}

// Each time of the stamp comes from its own field: a new write time alone,
// its size kept, moves the stamp's write time only, and new attributes its
// change time only.
TEST(FileStamps, EachTimeIsItsOwnField) {
  TTempFolder folder;
  const std::wstring path = folder.Path() + L"\\a.txt";
  WriteFile(path, "abc");
  own::FILE_OPENED opened{};
  const os::HANDLE file = own::Files().Open(U16(path).c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, 0, &opened);
  ASSERT_GE(file, 0);
  const HANDLE setter = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(setter, INVALID_HANDLE_VALUE);
  const std::int64_t hourAgo = opened.Stamp.WriteTime - 3600LL * 10000000;
  const FILETIME written{static_cast<DWORD>(hourAgo), static_cast<DWORD>(hourAgo >> 32)};
  ASSERT_TRUE(SetFileTime(setter, nullptr, nullptr, &written));
  CloseHandle(setter);
  own::FILE_STAMP now{};
  ASSERT_TRUE(own::Files().RefreshStamp(file, opened, &now));
  EXPECT_EQ(now.WriteTime, hourAgo);
  EXPECT_EQ(now.Size, 3u);
  const own::FILE_STAMP before = now;
  Sleep(50);
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(own::Files().RefreshStamp(file, opened, &now));
  EXPECT_EQ(now.WriteTime, before.WriteTime);
  EXPECT_GT(now.ChangeTime, before.ChangeTime);
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  own::Files().Close(file);
}

}  // namespace
