// The scrolling box: a dialog of its own with the message box's caption,
// icon, font and one OK button, and the text in a read-only rich edit
// control, which unlike the edit control takes a hanging indent: a wrapped
// name goes on under its own start.
#include "ReportBox.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "SystemLibraries.h"
#include "Win32.h"
// After <windows.h>, which it builds on.
#include <richedit.h>

namespace os::win32 {
namespace {

constexpr int kTextId = 100;
constexpr int kIconId = 101;
// The box takes at most this share of the work area, as the system's box
// does for its text.
constexpr int kShareOfWork = 3;  // quarters
// What stands before a name in a report: the indent its wrapped rows take.
constexpr wchar_t kNameIndent[] = L"      ";
// Spaces that start a line are shown as these, which look the same but
// give no place to break at: a name too wide for a row then breaks inside
// its word, instead of after the spaces, which would leave a row of them
// alone before it.
constexpr wchar_t kNoBreakSpace = L'\u00A0';
// The message box's own spacing, in dialog units: its margins and its
// buttons' size.
constexpr int kMarginDlu = 7;
constexpr int kButtonWidthDlu = 50;
constexpr int kButtonHeightDlu = 14;

// The rich edit control's library, which every Windows has: taken from the
// system's own folder only, never from one a file could be put in, and
// released once the box is gone. Loaded here rather than imported: a run
// that shows the system's box never loads it.
class TRichEditLibrary {
 public:
  TRichEditLibrary() : FModule(LoadSystemLibrary(L"riched20.dll")) {}
  TRichEditLibrary(const TRichEditLibrary&) = delete;
  TRichEditLibrary& operator=(const TRichEditLibrary&) = delete;
  ~TRichEditLibrary() {
    if (FModule != nullptr) ::FreeLibrary(FModule);
  }
  bool Loaded() const { return FModule != nullptr; }

 private:
  ::HMODULE FModule = nullptr;
};

// The font the system's message box writes with, released at the end.
class TMessageFont {
 public:
  TMessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
      FFont = ::CreateFontIndirectW(&metrics.lfMessageFont);
  }
  TMessageFont(const TMessageFont&) = delete;
  TMessageFont& operator=(const TMessageFont&) = delete;
  ~TMessageFont() {
    if (FFont != nullptr) ::DeleteObject(FFont);
  }
  HFONT Get() const {
    return FFont != nullptr ? FFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  }

 private:
  HFONT FFont = nullptr;
};

// A screen device context with a font selected, restored at the end.
class TFontContext {
 public:
  explicit TFontContext(HFONT font) : FContext(::GetDC(nullptr)) {
    FOld = ::SelectObject(FContext, font);
  }
  TFontContext(const TFontContext&) = delete;
  TFontContext& operator=(const TFontContext&) = delete;
  ~TFontContext() {
    ::SelectObject(FContext, FOld);
    ::ReleaseDC(nullptr, FContext);
  }
  HDC Get() const { return FContext; }

 private:
  HDC FContext;
  HGDIOBJ FOld;
};

// The font's measures: its line height and its dialog units in pixels.
struct TFontMeasures {
  int LineHeight;
  int AverageWidth;

  int DluX(int units) const { return ::MulDiv(units, AverageWidth, 4); }
  int DluY(int units) const { return ::MulDiv(units, LineHeight, 8); }
};

TFontMeasures MeasuresOf(HDC context) {
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(context, &metrics);
  static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE letters{};
  ::GetTextExtentPoint32W(context, kLetters, 52, &letters);
  return {static_cast<int>(metrics.tmHeight), static_cast<int>((letters.cx / 26 + 1) / 2)};
}

// The text's size when written in lines of at most `width` pixels, wrapped
// at words when `wrap`; otherwise its widest line sets the width.
SIZE TextSize(HDC context, std::wstring_view text, int width, bool wrap) {
  RECT place{0, 0, width, 0};
  ::DrawTextW(context, text.data(), static_cast<int>(text.size()), &place,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (wrap ? DT_WORDBREAK : 0));
  return {place.right - place.left, place.bottom - place.top};
}

RECT PrimaryWorkArea() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor.rcWork;
}

// The text with one line feed for each line end, as the rich edit control
// keeps one mark for each: its places in the control are the text's.
std::wstring OneMarkPerLineEnd(const wchar_t* text) {
  std::wstring lines;
  for (const wchar_t* c = text; *c != L'\0'; ++c)
    if (!(*c == L'\r' && c[1] == L'\n')) lines += *c;
  return lines;
}

// The text as the control shows it, character for character: its line
// ends as the paragraph marks the control keeps, and the spaces that start
// each line as ones that do not break.
std::wstring Shown(std::wstring_view lines) {
  std::wstring shown(lines);
  bool lineStart = true;
  for (wchar_t& c : shown) {
    if (c == L'\n') c = L'\r';
    else if (lineStart && c == L' ') c = kNoBreakSpace;
    lineStart = c == L'\r' || (lineStart && c == kNoBreakSpace);
  }
  return shown;
}

// Line ends as the clipboard takes them.
std::wstring WithCarriageReturns(std::wstring_view lines) {
  std::wstring text;
  for (const wchar_t c : lines) {
    if (c == L'\n') text += L'\r';
    text += c;
  }
  return text;
}

::LPCWSTR SystemIcon(WORD id) { return reinterpret_cast<::LPCWSTR>(static_cast<ULONG_PTR>(id)); }

::LPCWSTR IconOf(unsigned type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return SystemIcon(32513);         // IDI_HAND
    case MB_ICONQUESTION: return SystemIcon(32514);     // IDI_QUESTION
    case MB_ICONEXCLAMATION: return SystemIcon(32515);  // IDI_EXCLAMATION
    case MB_ICONASTERISK: return SystemIcon(32516);     // IDI_ASTERISK
    default: return nullptr;
  }
}

struct TBox {
  std::wstring Lines;  // one line feed for each line end
  std::wstring Shown;  // as the control shows it
  const wchar_t* Caption;
  unsigned Type;
  HFONT Font;
  ::HWND Edit = nullptr;
  bool Made = false;  // with every control, the rich edit control holding the text
  DWORD Error = 0;    // the system's reason when not
  bool Done = false;
  bool Wheeling = false;  // a wheel turn on its way to the text
};

::HWND AddControl(::HWND box, const wchar_t* className, DWORD style, DWORD extendedStyle, int id,
                HFONT font) {
  const ::HWND control = ::CreateWindowExW(
      extendedStyle, className, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, box,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
  if (control != nullptr)
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

// The parts' sizes in pixels: the frame around the client area, the
// margins, the icon, the button, the most room the text control may take,
// and what it keeps of that around its text.
struct TSize {
  int X, Y;
};

struct TParts {
  TSize Frame;
  int MarginX, MarginY;
  TSize Icon;  // 0 by 0 without an icon
  TSize Button;
  TSize LargestEdit;
  TSize EditChrome;
};

// What the text control keeps around its text at this size: its edges and
// scroll bar, and around its format rectangle, which it lays the text out
// in, its margins and the inset it gives that rectangle within its edges.
// None of them depends on the text, which it has not got yet: its scroll
// bar stays, disabled, while the text fits.
TSize EditChromeAt(::HWND edit, TSize size) {
  ::SetWindowPos(edit, nullptr, 0, 0, size.X, size.Y,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  RECT format{0, 0, 0, 0};
  ::SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  return {size.X - static_cast<int>(format.right - format.left),
          size.Y - static_cast<int>(format.bottom - format.top)};
}

// The most room the text control may take: the box's share of the work
// area less its frame, margins, icon and button row.
TSize LargestEdit(const TParts& parts, const RECT& work) {
  const int iconSpace = parts.Icon.X > 0 ? parts.Icon.X + parts.MarginX : 0;
  return {static_cast<int>(work.right - work.left) * kShareOfWork / 4 - parts.Frame.X -
              2 * parts.MarginX - iconSpace,
          static_cast<int>(work.bottom - work.top) * kShareOfWork / 4 - parts.Frame.Y -
              3 * parts.MarginY - parts.Button.Y};
}

TParts PartsOf(::HWND window, const TBox& box, const TFontMeasures& font, const RECT& work) {
  RECT frame{0, 0, 0, 0};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongW(window, GWL_EXSTYLE)));
  const bool icon = IconOf(box.Type) != nullptr;
  TParts parts{
      {static_cast<int>(frame.right - frame.left), static_cast<int>(frame.bottom - frame.top)},
      font.DluX(kMarginDlu),
      font.DluY(kMarginDlu),
      {icon ? ::GetSystemMetrics(SM_CXICON) : 0, icon ? ::GetSystemMetrics(SM_CYICON) : 0},
      {font.DluX(kButtonWidthDlu), font.DluY(kButtonHeightDlu)},
      {0, 0},
      {0, 0}};
  parts.LargestEdit = LargestEdit(parts, work);
  parts.EditChrome = EditChromeAt(box.Edit, parts.LargestEdit);
  return parts;
}

// The text area's width: the widest line's, within the control's largest
// format rectangle, and no narrower than the button.
int TextWidth(HDC context, const std::wstring& lines, const TParts& parts) {
  const int widest = parts.LargestEdit.X - parts.EditChrome.X;
  const int unwrapped = TextSize(context, lines, 0, false).cx;
  return std::max(std::min(unwrapped, widest), parts.Button.X);
}

// The box's layout: its parts, and the text area it gives its text.
struct TLayout {
  TParts Parts;
  TSize Text;
};

// The text area starts as tall as it may be, in whole rows: a text that
// fills it then keeps that height, and is laid out once.
TLayout LayoutOf(::HWND window, const TBox& box) {
  const TFontContext context(box.Font);
  const TFontMeasures font = MeasuresOf(context.Get());
  const TParts parts = PartsOf(window, box, font, PrimaryWorkArea());
  const int rows = std::max(1, (parts.LargestEdit.Y - parts.EditChrome.Y) / font.LineHeight);
  return {parts, {TextWidth(context.Get(), box.Lines, parts), rows * font.LineHeight}};
}

// Sizes the box to its text area and puts it in the middle of the work
// area: the icon at the top left, the text to its right, the OK button at
// the bottom right.
void Place(::HWND window, const TBox& box, const TLayout& layout) {
  const RECT work = PrimaryWorkArea();
  const TParts& parts = layout.Parts;
  const int textLeft = parts.MarginX + (parts.Icon.X > 0 ? parts.Icon.X + parts.MarginX : 0);
  const TSize edit{layout.Text.X + parts.EditChrome.X, layout.Text.Y + parts.EditChrome.Y};
  const int clientWidth = textLeft + edit.X + parts.MarginX;
  const int buttonTop = 2 * parts.MarginY + std::max(edit.Y, parts.Icon.Y);
  const int width = clientWidth + parts.Frame.X;
  const int height = buttonTop + parts.Button.Y + parts.MarginY + parts.Frame.Y;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  ::SetWindowPos(window, nullptr, static_cast<int>(work.left + work.right - width) / 2,
                 static_cast<int>(work.top + work.bottom - height) / 2, width, height, flags);
  ::SetWindowPos(::GetDlgItem(window, kIconId), nullptr, parts.MarginX, parts.MarginY,
                 parts.Icon.X, parts.Icon.Y, flags);
  ::SetWindowPos(box.Edit, nullptr, textLeft, parts.MarginY, edit.X, edit.Y, flags);
  ::SetWindowPos(::GetDlgItem(window, IDOK), nullptr, clientWidth - parts.MarginX - parts.Button.X,
                 buttonTop, parts.Button.X, parts.Button.Y, flags);
}

// The height of the rows the control laid the text out in, at most the
// given one, in whole rows.
int RowsHeight(::HWND edit, HFONT font, int tallest) {
  const TFontContext context(font);
  const int rowHeight = MeasuresOf(context.Get()).LineHeight;
  const auto rows = static_cast<int>(::SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
  return std::min(std::max(1, rows) * rowHeight, tallest);
}

// Every row after a paragraph's first starts where a name starts, as in a
// report; the spaces before a name are the shown ones, which do not break.
PARAFORMAT HangingIndent(HFONT font) {
  const TFontContext context(font);
  const std::wstring indent(std::size(kNameIndent) - 1, kNoBreakSpace);
  const int pixels = TextSize(context.Get(), indent, 0, false).cx;
  PARAFORMAT format{};
  format.cbSize = sizeof format;
  format.dwMask = PFM_OFFSET;
  format.dxOffset = ::MulDiv(pixels, 1440, ::GetDeviceCaps(context.Get(), LOGPIXELSX));
  return format;
}

// The rich edit control as a read-only text on the box's face, plain
// text whatever the text looks like, with the one paragraph format and no
// limit to its length. Set while it is empty, as plain text takes them.
void SetUpText(::HWND edit, HFONT font) {
  ::SendMessageW(edit, EM_SETTEXTMODE, TM_PLAINTEXT, 0);
  ::SendMessageW(edit, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
  ::SendMessageW(edit, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(::GetSysColor(COLOR_3DFACE)));
  ::SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  PARAFORMAT format = HangingIndent(font);
  ::SendMessageW(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
}

// Makes the controls and lays them out; false when the report or its OK
// button could not be shown. The control lays out all its rows again
// whenever its text or its width changes, which for a long report takes
// longer than all else here: it gets its text once, at its final width and
// the greatest height, and only a text shorter than that is then given
// the height of its rows.
bool MakeControls(::HWND window, TBox& box) {
  ::SetWindowTextW(window, box.Caption);
  if (const ::LPCWSTR icon = IconOf(box.Type)) {
    const ::HWND shown = AddControl(window, L"STATIC", SS_ICON, 0, kIconId, box.Font);
    ::SendMessageW(shown, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, icon)), 0);
  }
  box.Edit = AddControl(window, RICHEDIT_CLASSW,
                        ES_MULTILINE | ES_READONLY | ES_NOHIDESEL | ES_DISABLENOSCROLL |
                            WS_VSCROLL | WS_TABSTOP,
                        WS_EX_CLIENTEDGE, kTextId, box.Font);
  if (box.Edit == nullptr) return false;
  const ::HWND ok =
      AddControl(window, L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, IDOK, box.Font);
  if (ok == nullptr) return false;
  SetUpText(box.Edit, box.Font);
  ::SetWindowTextW(ok, L"OK");
  ::SendMessageW(window, DM_SETDEFID, IDOK, 0);
  TLayout layout = LayoutOf(window, box);
  Place(window, box, layout);
  if (!::SetWindowTextW(box.Edit, box.Shown.c_str())) return false;
  const int height = RowsHeight(box.Edit, box.Font, layout.Text.Y);
  if (height < layout.Text.Y) {
    layout.Text.Y = height;
    Place(window, box, layout);
  }
  ::SetFocus(ok);
  return true;
}

void Initialize(::HWND window, TBox& box) {
  box.Made = MakeControls(window, box);
  if (!box.Made) box.Error = ::GetLastError();
}

INT_PTR CALLBACK BoxProcedure(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<TBox*>(::GetWindowLongPtrW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      ::SetWindowLongPtrW(window, DWLP_USER, lParam);
      Initialize(window, *reinterpret_cast<TBox*>(lParam));
      return FALSE;  // the focus is set
    case WM_COMMAND:
      // OK, Return, Space on OK, Escape and the close button all end it.
      if (box != nullptr && HIWORD(wParam) == BN_CLICKED &&
          (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
        box->Done = true;
      return TRUE;
    case WM_MOUSEWHEEL:
      // The wheel scrolls the text wherever the focus is; once, should the
      // text control hand the turn back up.
      if (box != nullptr && !box->Wheeling) {
        box->Wheeling = true;
        ::SendMessageW(box->Edit, message, wParam, lParam);
        box->Wheeling = false;
      }
      return TRUE;
    default:
      return FALSE;
  }
}

void PutOnClipboard(::HWND owner, const std::wstring& text) {
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (block == nullptr) return;
  if (void* memory = ::GlobalLock(block)) {
    std::memcpy(memory, text.c_str(), bytes);
    ::GlobalUnlock(block);
  }
  if (::OpenClipboard(owner)) {
    ::EmptyClipboard();
    if (::SetClipboardData(CF_UNICODETEXT, block) != nullptr) {
      ::CloseClipboard();
      return;
    }
    ::CloseClipboard();
  }
  ::GlobalFree(block);
}

// The selected part of the text, as it is; the control's places are the
// text's, and its last place, past the end, is none of the text's.
std::wstring_view Selected(const TBox& box) {
  CHARRANGE selection{0, 0};
  ::SendMessageW(box.Edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  const auto length = static_cast<LONG>(box.Lines.size());
  const LONG start = std::clamp<LONG>(selection.cpMin, 0, length);
  const LONG end = std::clamp<LONG>(selection.cpMax < 0 ? length : selection.cpMax, start, length);
  return std::wstring_view(box.Lines).substr(static_cast<std::size_t>(start),
                                             static_cast<std::size_t>(end - start));
}

// Ctrl+C copies the selection when there is one, otherwise the whole box
// in the system's message box form; either as the text is, whatever the
// control shows in its place.
void Copy(::HWND window, const TBox& box) {
  const std::wstring_view selected = Selected(box);
  if (!selected.empty()) {
    PutOnClipboard(window, WithCarriageReturns(selected));
    return;
  }
  const std::wstring rule = L"---------------------------\r\n";
  PutOnClipboard(window, rule + box.Caption + L"\r\n" + rule + WithCarriageReturns(box.Lines) +
                             L"\r\n" + rule + L"OK   \r\n" + rule);
}

bool IsCopyKey(const MSG& message, ::HWND window) {
  return message.message == WM_KEYDOWN &&
         (message.wParam == 'C' || message.wParam == VK_INSERT) &&
         ::GetKeyState(VK_CONTROL) < 0 &&
         (message.hwnd == window || ::IsChild(window, message.hwnd));
}

// The dialog's template: no menu, the standard class, the caption set
// when it starts; the controls are made then too.
struct alignas(4) TTemplate {
  DLGTEMPLATE Dialog;
  WORD Menu;
  WORD Class;
  WORD Title;
};

// The box with its controls; null, with the system's reason set, when it
// could not be made whole.
::HWND MakeBox(TBox& box) {
  TTemplate dialog{};
  dialog.Dialog.style = static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  dialog.Dialog.dwExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  const ::HWND window =
      ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), &dialog.Dialog, nullptr,
                                   BoxProcedure, reinterpret_cast<LPARAM>(&box));
  if (window == nullptr || box.Made) return window;
  ::DestroyWindow(window);
  ::SetLastError(box.Error);
  return nullptr;
}

}  // namespace

bool FitsMessageBox(const wchar_t* text) {
  const TMessageFont font;
  const TFontContext context(font.Get());
  const TFontMeasures measures = MeasuresOf(context.Get());
  const RECT work = PrimaryWorkArea();
  // The system's box wraps its text at most five eighths of the screen
  // wide, or less, between words only: a word wider than that widens the
  // box, off the screen when wide enough. Its caption, frame, margins and
  // button row come on top.
  const int frame = ::GetSystemMetrics(SM_CYCAPTION) +
                    2 * (::GetSystemMetrics(SM_CYFIXEDFRAME) +
                         ::GetSystemMetrics(SM_CXPADDEDBORDER));
  const int around = measures.DluY(4 * kMarginDlu + kButtonHeightDlu);
  const int room = static_cast<int>(work.bottom - work.top) - frame - around;
  // Each line feed starts a line of its own, so a report of more of them
  // than the room holds needs no measuring.
  const std::wstring_view lines(text);
  if (std::count(lines.begin(), lines.end(), L'\n') * measures.LineHeight > room) return false;
  const int wrap = static_cast<int>(work.right - work.left) * 5 / 8;
  const SIZE wrapped = TextSize(context.Get(), lines, wrap, true);
  return wrapped.cx <= wrap && wrapped.cy <= room;
}

bool ScrollingBoxTakes(unsigned type) {
  constexpr unsigned kTaken = MB_ICONMASK | MB_SETFOREGROUND;
  return (type & ~kTaken) == 0;
}

int ScrollingMessageBox(const wchar_t* text, const wchar_t* caption, unsigned type) {
  const TRichEditLibrary richEdit;
  if (!richEdit.Loaded()) return 0;
  const TMessageFont font;
  std::wstring lines = OneMarkPerLineEnd(text);
  std::wstring shown = Shown(lines);
  TBox box{std::move(lines), std::move(shown), caption, type, font.Get()};
  const ::HWND window = MakeBox(box);
  // Failing as the system's box fails, for the caller to report: the
  // system's box in its place would run off the screen, and fail too where
  // the system could not make this one.
  if (window == nullptr) return 0;
  ::MessageBeep(type & MB_ICONMASK);
  ::ShowWindow(window, SW_SHOW);
  if ((type & MB_SETFOREGROUND) != 0) ::SetForegroundWindow(window);
  // Modal as the system's box: the run goes on once the box is closed.
  MSG message{};
  while (!box.Done) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(message.wParam));  // for the loop above ours
      break;
    }
    if (got < 0) break;
    if (IsCopyKey(message, window)) {
      Copy(window, box);
      continue;
    }
    if (!::IsDialogMessageW(window, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  ::DestroyWindow(window);
  return IDOK;
}

}  // namespace os::win32
