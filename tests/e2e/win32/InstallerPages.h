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

// How the user answers an uninstaller that finds the program running.
enum class TAnswer { Silent, Cancel, Retry };

// Runs the program on the file until its box shows, then the uninstaller
// (a copy, run for the install folder) while the box is open; prints the
// uninstaller's question and its exit code.
int UninstallWhileRunning(const std::wstring& program, const std::wstring& folder,
                          const std::wstring& file, const std::wstring& uninstaller,
                          const std::wstring& installed, TAnswer answer);

}  // namespace e2e::win32
