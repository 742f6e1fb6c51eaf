/*
 * Measures single lines of text in pixels, off screen, with one Pango layout. Width gives a line's
 * unwrapped width, Wrap its height at a given width and the places where a word is split, and
 * MayBreakInWord a cheap estimate without any layout. Put reloads the shared layout before each
 * measurement, and the callers set width and indent anew, so no result depends on the call before.
 */
#include "LineLayout.h"

#include <algorithm>

namespace desktop {

TLineLayout::TLineLayout(GtkWidget* widget)
    : FLayout(gtk_widget_create_pango_layout(widget, nullptr)), FMonoFont(nullptr),
      FCharWidth(0), FLineHeight(0) {
  // Measured left to right, as the box shows every line.
  pango_layout_set_auto_dir(FLayout, FALSE);
  PangoContext* context = pango_layout_get_context(FLayout);
  const PangoFontDescription* bodyFont = pango_context_get_font_description(context);
  // The description belongs to the context, so a copy is changed; only the family differs, and the
  // size stays the body font's.
  FMonoFont = pango_font_description_copy(bodyFont);
  pango_font_description_set_family(FMonoFont, kMonoFamily);
  PangoFontMetrics* metrics = pango_context_get_metrics(context, bodyFont, nullptr);
  // Kept in Pango units, whereas the line height below is rounded up to whole pixels.
  FCharWidth = pango_font_metrics_get_approximate_char_width(metrics);
  FLineHeight = PANGO_PIXELS_CEIL(pango_font_metrics_get_height(metrics));
  pango_font_metrics_unref(metrics);
}

TLineLayout::~TLineLayout() {
  pango_font_description_free(FMonoFont);
  g_object_unref(FLayout);
}

// The line's text with the attributes the box gives it: the monospace font
// where the box sets it, no hyphen added at a break, and, when wrapped, no
// break inside the spaces that indent it.
void TLineLayout::Put(const TLine& line, bool wrapped) {
  pango_layout_set_text(FLayout, line.Start, static_cast<int>(line.Length));
  PangoAttrList* attributes = pango_attr_list_new();
  if (line.Mono > 0) {
    PangoAttribute* mono = pango_attr_font_desc_new(FMonoFont);
    // A new attribute starts at byte 0, so setting its end covers the first line.Mono bytes.
    mono->end_index = static_cast<guint>(line.Mono);
    pango_attr_list_insert(attributes, mono);
  }
  if (wrapped) {
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    const auto indent = static_cast<std::size_t>(
        std::find_if(line.Start, line.Start + line.Length, [](char c) { return c != ' '; }) -
        line.Start);
    if (indent > 0) {
      PangoAttribute* together = pango_attr_allow_breaks_new(FALSE);
      together->end_index = static_cast<guint>(indent);
      pango_attr_list_insert(attributes, together);
    }
  }
  pango_layout_set_attributes(FLayout, attributes);
  pango_attr_list_unref(attributes);
}

int TLineLayout::Width(const TLine& line) {
  Put(line, false);
  pango_layout_set_width(FLayout, -1);
  pango_layout_set_indent(FLayout, 0);
  int width = 0;
  pango_layout_get_pixel_size(FLayout, &width, nullptr);
  return width;
}

bool TLineLayout::MayBreakInWord(const TLine& line, int width, int indent) const {
  std::size_t longest = 0;
  std::size_t word = 0;
  for (std::size_t at = 0; at < line.Length; ++at) {
    word = line.Start[at] == ' ' ? 0 : word + 1;
    longest = std::max(longest, word);
  }
  // Allows each byte of the longest word a full line height of width: 10 bytes at height 20 need
  // 200, so a width of 300 less an indent of 120 gives true.
  return static_cast<long>(longest) * FLineHeight > width - indent;
}

TWrapped TLineLayout::Wrap(const TLine& line, int width, int indent) {
  Put(line, true);
  pango_layout_set_width(FLayout, width * PANGO_SCALE);
  // A negative indent hangs: the first line keeps the full width and the later ones are indented.
  pango_layout_set_indent(FLayout, -indent * PANGO_SCALE);
  pango_layout_set_wrap(FLayout, PANGO_WRAP_WORD_CHAR);
  TWrapped wrapped{0, {}};
  pango_layout_get_pixel_size(FLayout, nullptr, &wrapped.Height);
  gint count = 0;
  const PangoLogAttr* breaks = pango_layout_get_log_attrs_readonly(FLayout, &count);
  GSList* lines = pango_layout_get_lines_readonly(FLayout);
  // Starts at the second line, as the first begins with the text and not at a break.
  for (GSList* next = lines == nullptr ? nullptr : lines->next; next != nullptr;
       next = next->next) {
    const auto start = static_cast<std::size_t>(static_cast<PangoLayoutLine*>(next->data)->start_index);
    // Pango gives line starts in bytes but break attributes by character: after one two-byte
    // letter, byte 2 is character 1.
    const glong at = g_utf8_pointer_to_offset(line.Start, line.Start + start);
    // A line starting where no break is allowed was split inside a word; its byte offset is kept.
    if (at < count && breaks[at].is_line_break == FALSE) wrapped.WordBreaks.push_back(start);
  }
  return wrapped;
}

}  // namespace desktop
