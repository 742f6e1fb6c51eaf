// The pane that shows a box's text: selectable, as wide as its widest line
// up to a comfortable line of text, as tall as its wrapped lines up to a
// share of the screen, beyond which it scrolls. Both are known before the
// box is shown, so that the box is placed for its real size.
#pragma once

#include <gtk/gtk.h>

namespace desktop {

// The pane for the text, in the fonts of the widget it goes into.
GtkWidget* TextPane(GtkWidget* area, const char* text);

}  // namespace desktop
