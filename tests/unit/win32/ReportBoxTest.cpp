// The box that scrolls a long report, when the system refuses one of its
// windows: a hook refuses the window as a system out of window resources,
// or one without a display, refuses it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Before <windows.h>, whose macros would break its declarations.
#include "platform/OsApi.h"
#include "platform/win32/Win32.h"

namespace {

// Refuses the windows of one class made on this thread while it lives.
class TRefusal {
 public:
  explicit TRefusal(const wchar_t* className) {
    FClassName = className;
    FRefused = 0;
    FHook = SetWindowsHookExW(WH_CBT, Refuse, nullptr, GetCurrentThreadId());
  }
  TRefusal(const TRefusal&) = delete;
  TRefusal& operator=(const TRefusal&) = delete;
  ~TRefusal() { UnhookWindowsHookEx(FHook); }
  bool Hooked() const { return FHook != nullptr; }
  int Refused() const { return FRefused; }

 private:
  static LRESULT CALLBACK Refuse(int code, WPARAM wParam, LPARAM lParam) {
    wchar_t className[32] = {};
    if (code == HCBT_CREATEWND &&
        GetClassNameW(reinterpret_cast<HWND>(wParam), className, 32) > 0 &&
        _wcsicmp(className, FClassName) == 0) {
      ++FRefused;
      return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static inline const wchar_t* FClassName = nullptr;
  static inline int FRefused = 0;
  HHOOK FHook;
};

// This thread's dialogs; with the visible ones closed by OK, so that a box
// shown in spite of a refused part ends the test instead of holding it.
BOOL CALLBACK CountDialog(HWND window, LPARAM count) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (std::wcscmp(className, L"#32770") != 0) return TRUE;
  ++*reinterpret_cast<int*>(count);
  if (IsWindowVisible(window)) PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return TRUE;
}

int DialogsOfThisThread() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountDialog, reinterpret_cast<LPARAM>(&count));
  return count;
}

void CALLBACK CloseShownBoxes(HWND, UINT, UINT_PTR, DWORD) { DialogsOfThisThread(); }

// A report far taller than any screen.
std::u16string LongReport() {
  std::u16string text = u"MD5 sums for 2000 files:";
  for (int i = 0; i < 2000; ++i) text += u"\n photo.jpg";
  return text;
}

struct TPart {
  const char* Name;
  const wchar_t* ClassName;
};

void PrintTo(const TPart& part, std::ostream* out) { *out << part.Name; }

class RefusedWindow : public testing::TestWithParam<TPart> {};

// The box, its text or its OK button refused: the box shows nothing, leaves
// no window behind, and gives 0 as the system's box does when it cannot be
// shown, for the program to report; never IDOK, as if it had been read.
TEST_P(RefusedWindow, FailsTheBoxAsTheSystemsBoxFails) {
  const UINT_PTR timer = SetTimer(nullptr, 0, 10000, CloseShownBoxes);
  const std::u16string report = LongReport();
  int result = -2;
  {
    const TRefusal refusal(GetParam().ClassName);
    ASSERT_TRUE(refusal.Hooked());
    result = os::MessageBoxW(nullptr, report.c_str(), u"Sumvane by Vornhal",
                             MB_SETFOREGROUND | MB_ICONINFORMATION);
    EXPECT_GT(refusal.Refused(), 0);
  }
  KillTimer(nullptr, timer);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(DialogsOfThisThread(), 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, RefusedWindow,
                         testing::Values(TPart{"Box", L"#32770"}, TPart{"Text", L"RichEdit20W"},
                                         TPart{"OkButton", L"Button"}),
                         [](const testing::TestParamInfo<TPart>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
