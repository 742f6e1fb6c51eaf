// The installer and its uninstaller as a user goes through them: their
// pages, what the pages say and show, and the boxes they ask with.
#pragma once

#include <string>

namespace e2e::win32 {

// Goes through the installer's pages, typing the folder; prints the folder
// the page offered, the page's note on it, then the texts of the last page
// and how its picture compares with the bitmap file given (if one is).
int RunSetup(const std::wstring& installer, const std::wstring& folder,
             const std::wstring& picture);

// Runs the uninstaller as Settings does, and returns once the uninstall
// has ended: the copy of itself that it starts and leaves running, too.
int Uninstall(const std::wstring& uninstaller, const std::wstring& commandLine);

// How the user answers an uninstaller that finds the program running:
// not at all (a silent run), or through its pages and its question.
enum class TAnswer { Silent, Cancel, Retry };

// Runs the program on the file until its box shows, then the command (an
// installer, or an uninstaller's copy run for its install folder) while the
// box is open, answering as given; prints the question asked, if any, and
// the command's exit code.
int WhileRunning(const std::wstring& program, const std::wstring& folder,
                 const std::wstring& file, const std::wstring& command,
                 const std::wstring& commandLine, TAnswer answer);

}  // namespace e2e::win32
