// Lines of a box's text laid out by Pango in the fonts the box shows them
// in, before the box is shown: how wide a line is, and how it wraps at a
// given width with the box's hanging indent.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <vector>

#include "TextLines.h"

namespace desktop {

struct TWrapped {
  int Height;  // pixels
  // Where the line breaks inside a word, in bytes from the line's start.
  std::vector<std::size_t> WordBreaks;
};

class TLineLayout {
 public:
  // In the fonts of the widget.
  explicit TLineLayout(GtkWidget* widget);
  ~TLineLayout();
  TLineLayout(const TLineLayout&) = delete;
  TLineLayout& operator=(const TLineLayout&) = delete;

  // The line on one line, in pixels.
  int Width(const TLine& line);
  // The width of an average character of the body font, in Pango units.
  int CharWidth() const { return FCharWidth; }
  // Whether the line holds a word that may not fit on a line of the width
  // after the indent; such a line alone may break inside a word. Judged
  // without Pango: no character is wider than a line is tall for each
  // byte of its UTF-8.
  bool MayBreakInWord(const TLine& line, int width, int indent) const;
  // The line wrapped at the width, every line after its first indented:
  // between words where it can be, inside a word only where it must, and
  // never with a hyphen that the text does not have.
  TWrapped Wrap(const TLine& line, int width, int indent);

 private:
  void Put(const TLine& line, bool wrapped);

  PangoLayout* FLayout;
  PangoFontDescription* FMonoFont;
  int FCharWidth;
  int FLineHeight;
};

}  // namespace desktop
