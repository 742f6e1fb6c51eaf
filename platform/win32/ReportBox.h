// A message box for a text too tall for the screen. The system's box does
// not scroll: a long report runs off the screen with its first and last
// lines and its OK button. This box looks and behaves like the system's,
// with the text in a read-only rich edit control that scrolls.
#pragma once

namespace os::win32 {

// Whether the system's message box shows the whole text within the work
// area of the primary monitor.
bool FitsMessageBox(const wchar_t* text);

// Whether the scrolling box can stand in for a message box of these flags:
// one OK button, any icon, MB_SETFOREGROUND.
bool ScrollingBoxTakes(unsigned type);

// Shows the text in the scrolling box, with the caption and the icon of the
// flags, and returns IDOK once it is closed; as MessageBoxW, 0 with the
// system's reason as the last error when the box could not be shown.
int ScrollingMessageBox(const wchar_t* text, const wchar_t* caption, unsigned type);

}  // namespace os::win32
