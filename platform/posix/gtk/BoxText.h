// What a box's text gives out, to the clipboards and to a screen reader: the
// report as it stands, without the marks the pane's layout puts in it.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace desktop {

// The tag of the marks that the layout alone needs (TextPane.cpp); text
// under it is never given out.
GtkTextTag* LayoutMarkTag(GtkTextBuffer* buffer);

// The text between two places of the buffer, without the layout's marks.
std::string GivenText(GtkTextBuffer* buffer, const GtkTextIter& start, const GtkTextIter& end);

// The whole box as Windows' message box copies it: its caption, its text
// and its button, each between rules.
std::string WholeBoxText(const char* caption, GtkTextBuffer* buffer);

// Ctrl+C, Ctrl+Insert and the view's own Copy: the selection when there is
// one, else the whole box.
void CopyFromBox(GtkTextView* view, const char* caption);

// The view serves its selection as PRIMARY itself, without the marks, in
// place of the buffer's own serving of it.
void ServeSelection(GtkTextView* view);

}  // namespace desktop
