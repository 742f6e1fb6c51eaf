// The Windows end-to-end harness: lays out a case's files, starts the
// program, and reads its message box, its clipboard and its exit code.
#pragma once

#include "BoxSearch.h"

#include <memory>
#include <string>
#include <vector>

#include "e2e/Cases.h"

namespace e2e::win32 {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

// A fresh folder under the user's temporary folder, removed afterwards.
class TFolder {
 public:
  TFolder();
  TFolder(const TFolder&) = delete;
  TFolder& operator=(const TFolder&) = delete;
  ~TFolder();
  const std::wstring& Path() const { return FPath; }

 private:
  std::wstring FPath;
};

// The holder processes of a case: each keeps one file open for writing
// until the case ends.
class THolders {
 public:
  THolders() = default;
  THolders(const THolders&) = delete;
  THolders& operator=(const THolders&) = delete;
  ~THolders();
  // True once the holder has the file open.
  bool Hold(const std::wstring& path);

 private:
  std::vector<HANDLE> FProcesses;
};

// Lays out the case's fixtures in the folder; false when one failed.
bool LayOut(const TFolder& folder, const TCase& c, THolders& holders);

// The clipboard's Unicode text, empty when it holds none.
std::wstring ClipboardText();
bool PutClipboardText(const std::wstring& text);

enum class TShownIcon { None, Information, Exclamation, Error };
// The icon's name in test output.
const char* Name(TShownIcon icon);

// A line of the text as the box that scrolls lays it out: where it starts
// in the text, and how far right its first character other than a space
// stands in the control (-1 when it holds only spaces).
struct TRow {
  int First = 0;
  int TextX = -1;
};

struct TBox {
  std::wstring Caption;
  std::wstring Text;  // line feeds only, as the program gave it
  bool Topmost = false;
  TShownIcon Icon = TShownIcon::None;
  // The text is in a scrolling edit control, not the message box's static.
  bool Scrolls = false;
  bool Foreground = false;
  // The box lies within the work area, and so does its OK button, which is
  // visible and has the focus.
  bool WithinWorkArea = false;
  bool OkShown = false;
  bool OkFocused = false;
  // Where the box stands, and in how many lines the box that scrolls lays
  // out its text (0 for the message box).
  RECT Place{};
  int Lines = 0;
  // The box that scrolls: its first rows, as many as a test reads.
  std::vector<TRow> Rows;
};

// How the box is closed once read: by its OK command, or as a user closes
// it: a key pressed, or the close button of its caption.
enum class TClose { OkCommand, ReturnKey, EscapeKey, SpaceKey, CloseButton };

// What is copied while the box is open: nothing, the box by Ctrl+C with
// nothing selected, or the whole text as a user selects it in the box that
// scrolls: Tab into the text, Ctrl+A, Ctrl+C.
enum class TCopy { Nothing, Box, AllText };

struct TRun {
  bool Started = false;
  bool BoxShown = false;
  TBox Box;
  std::wstring ClipboardWhileOpen;
  // What Ctrl+C in the box put on the clipboard, when it was pressed.
  std::wstring Copied;
  bool Ended = false;
  DWORD ExitCode = 0;
};

// Starts the program with the command line in the folder, waits for its
// message box, reads it and the clipboard, closes it and waits for the end.
TRun RunProgram(const std::wstring& program, const std::wstring& commandLine,
                const std::wstring& folder, TClose close = TClose::OkCommand,
                TCopy copy = TCopy::Nothing);

// The same for a shortcut to the program (its full path) that the shell
// starts with the parameters, as a run of the shortcut with files does
// (ShellExecuteEx).
TRun RunShortcut(const std::wstring& shortcut, const std::wstring& parameters,
                 const std::wstring& program, TClose close = TClose::OkCommand);

// Whether an offset from the program's load address falls in its code.
bool IsCodeOffset(const std::wstring& program, DWORD offset);

// The path of a file next to the running test program, or relative to it.
std::wstring BesideTests(const std::wstring& relative);

}  // namespace e2e::win32
