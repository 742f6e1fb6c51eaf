#include "TextPane.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "BoxText.h"
#include "LineLayout.h"
#include "TextLines.h"

namespace desktop {
namespace {

// Share of the screen's work area the text may take before it scrolls.
constexpr int kMaxTextShare = 60;  // percent
// Lines wrap beyond this many characters of the body font.
constexpr int kWrapCharacters = 80;
// Room the view keeps beside its text for the cursor, and a pixel to spare
// for the mark of a break inside a word.
constexpr int kCursorSpace = 2;  // pixels
// The text's margin, inside which its focus frame is drawn.
constexpr int kFocusSpace = 3;  // pixels
// What stands before a name in the report.
constexpr char kNameIndent[] = "      ";

GdkRectangle WorkArea() {
  GdkRectangle area{0, 0, 1024, 768};
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

// A place where a line breaks inside a word: the line and the byte in it.
struct TWordBreak {
  int Line;
  int Index;
};

// How the text is laid out: the view's width, the indent of a wrapped
// line, the text's height up to the scroll limit and where lines break
// inside words.
struct TTextSize {
  int Width;
  int Indent;
  int Height;
  int MaxHeight;
  bool DigestsFit;  // every digest line fits on one line
  std::vector<TWordBreak> WordBreaks;
};

// The lines most likely to be the widest: the longest digest line and the
// longest others. Measuring every line of a long report would cost more
// than showing it; a line missed here that is wider after all just wraps.
std::vector<TLine> WidestCandidates(const std::vector<TLine>& lines) {
  constexpr std::size_t kMeasured = 16;
  std::vector<TLine> others;
  const TLine* digest = nullptr;
  for (const TLine& line : lines) {
    if (!line.Digest) others.push_back(line);
    else if (digest == nullptr || line.Length > digest->Length) digest = &line;
  }
  const auto longer = [](const TLine& a, const TLine& b) { return a.Length > b.Length; };
  const std::size_t kept = std::min(kMeasured, others.size());
  std::partial_sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(kept),
                    others.end(), longer);
  others.resize(kept);
  if (digest != nullptr) others.push_back(*digest);
  return others;
}

// The widest line, but no more than a comfortable line of text or a share
// of the screen, beyond which lines wrap; and whether the digest lines,
// alike but for their numbers, fit.
void TextWidth(TLineLayout& layout, const std::vector<TLine>& lines, TTextSize& size) {
  const int cap = std::min(WorkArea().width * kMaxTextShare / 100,
                           kWrapCharacters * layout.CharWidth() / PANGO_SCALE);
  int width = 0;
  int digestWidth = 0;
  for (const TLine& line : WidestCandidates(lines)) {
    const int lineWidth = layout.Width(line);
    width = std::max(width, lineWidth);
    if (line.Digest) digestWidth = lineWidth;
  }
  size.Width = std::min(width, cap);
  size.DigestsFit = digestWidth <= size.Width;
}

// Wraps the lines as the view will: each until the text fills the pane,
// for its height, and each that may break inside a word, for where.
void WrapLines(TLineLayout& layout, const std::vector<TLine>& lines, TTextSize& size) {
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const TLine& line = lines[at];
    const bool filling = size.Height < size.MaxHeight;
    const bool fits = line.Digest && size.DigestsFit;
    if (!filling && (fits || !layout.MayBreakInWord(line, size.Width, size.Indent))) continue;
    const TWrapped wrapped = layout.Wrap(line, size.Width, size.Indent);
    if (filling) size.Height += wrapped.Height;
    for (const std::size_t index : wrapped.WordBreaks)
      size.WordBreaks.push_back({static_cast<int>(at), static_cast<int>(index)});
  }
  size.Height = std::min(size.Height, size.MaxHeight);
}

TTextSize MeasureText(GtkWidget* widget, const std::vector<TLine>& lines) {
  TLineLayout layout(widget);
  TTextSize size{0, 0, 0, WorkArea().height * kMaxTextShare / 100, false, {}};
  TextWidth(layout, lines, size);
  // A report's wrapped lines go on under the names' start.
  if (IsReport(lines))
    size.Indent = layout.Width({kNameIndent, sizeof kNameIndent - 1, 0, false});
  WrapLines(layout, lines, size);
  return size;
}

void PutLines(GtkTextBuffer* buffer, const char* text, const std::vector<TLine>& lines) {
  gtk_text_buffer_set_text(buffer, text, -1);
  GtkTextTag* mono = gtk_text_buffer_create_tag(buffer, nullptr, "family", kMonoFamily, nullptr);
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (lines[at].Mono == 0) continue;
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_iter_at_line(buffer, &start, static_cast<gint>(at));
    gtk_text_buffer_get_iter_at_line_index(buffer, &end, static_cast<gint>(at),
                                           static_cast<gint>(lines[at].Mono));
    gtk_text_buffer_apply_tag(buffer, mono, &start, &end);
  }
}

// Pango marks a break inside a word with a hyphen that the text does not
// have, and GTK 3's text view cannot tell it not to. So where a word must
// break, the text gets an image of one transparent pixel: a line may break
// after an image without a hyphen, and copied text leaves images out.
// Inserted from the last, so that the places before stay where they were.
void MarkWordBreaks(GtkTextBuffer* buffer, const std::vector<TWordBreak>& breaks) {
  if (breaks.empty()) return;
  GdkPixbuf* mark = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 1, 1);
  gdk_pixbuf_fill(mark, 0);
  for (auto at = breaks.rbegin(); at != breaks.rend(); ++at) {
    GtkTextIter place;
    gtk_text_buffer_get_iter_at_line_index(buffer, &place, at->Line, at->Index);
    gtk_text_buffer_insert_pixbuf(buffer, &place, mark);
  }
  g_object_unref(mark);
}

// The character's class in the bidirectional algorithm. Pango marks the
// call deprecated in favour of FriBidi's, which it wraps; the module
// links no FriBidi of its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
PangoBidiType BidiType(gunichar character) { return pango_bidi_type_for_unichar(character); }
#pragma GCC diagnostic pop

// Whether the line's first letter is written right to left, as in a
// Hebrew or Arabic name at the start of its line.
bool StartsRightToLeft(const TLine& line) {
  for (const char* at = line.Start; at < line.Start + line.Length; at = g_utf8_next_char(at)) {
    switch (BidiType(g_utf8_get_char(at))) {
      case PANGO_BIDI_TYPE_L:
        return false;
      case PANGO_BIDI_TYPE_R:
      case PANGO_BIDI_TYPE_AL:
        return true;
      default:
        break;
    }
  }
  return false;
}

// Every line of the box reads left to right, as on Windows, and a name
// written right to left keeps its own order in its place. GTK 3's text
// view gives each line the direction of its first letter and has no
// setting against it, so such a line starts with a left-to-right mark: a
// character of no width that its layout needs and nothing gives out
// (BoxText.h).
void MarkDirections(GtkTextBuffer* buffer, const std::vector<TLine>& lines) {
  GtkTextTag* tag = LayoutMarkTag(buffer);
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (!StartsRightToLeft(lines[at])) continue;
    GtkTextIter start;
    gtk_text_buffer_get_iter_at_line(buffer, &start, static_cast<gint>(at));
    gtk_text_buffer_insert_with_tags(buffer, &start, "\u200E", -1, tag, nullptr);
  }
}

// A read-only text view, not a label: a label lays its text out again and
// again as the box sizes itself, which grows with the square of its length,
// while a text view lays out a long report at once. Selectable and copyable
// all the same; no cursor. Lines wider than the view wrap between words,
// and in a report under the names' start.
GtkWidget* TextView(const char* text, const std::vector<TLine>& lines, const TTextSize& size) {
  GtkTextBuffer* buffer = gtk_text_buffer_new(nullptr);
  PutLines(buffer, text, lines);
  MarkWordBreaks(buffer, size.WordBreaks);
  MarkDirections(buffer, lines);
  GtkWidget* view = gtk_text_view_new_with_buffer(buffer);
  g_object_unref(buffer);
  GtkTextView* textView = GTK_TEXT_VIEW(view);
  gtk_text_view_set_editable(textView, FALSE);
  gtk_text_view_set_cursor_visible(textView, FALSE);
  gtk_text_view_set_wrap_mode(textView, GTK_WRAP_WORD_CHAR);
  // Room for the focus frame, clear of the text.
  gtk_text_view_set_left_margin(textView, kFocusSpace);
  gtk_text_view_set_right_margin(textView, kFocusSpace);
  gtk_text_view_set_top_margin(textView, kFocusSpace);
  gtk_text_view_set_bottom_margin(textView, kFocusSpace);
  // A negative indent indents every line of a paragraph but its first.
  gtk_text_view_set_indent(textView, -size.Indent);
  gtk_widget_set_size_request(view,
                              size.Width + gtk_text_view_get_left_margin(textView) +
                                  gtk_text_view_get_right_margin(textView) + kCursorSpace,
                              -1);
  // The box's own background, as a label has, not an entry's; a frame
  // inside the text while it has the keyboard.
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css,
                                  "textview, textview text { background: none; }\n"
                                  "textview:focus text { box-shadow: inset 0 0 0 1px"
                                  " alpha(currentColor, 0.6); }",
                                  -1, nullptr);
  GtkStyleContext* style = gtk_widget_get_style_context(view);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  return view;
}

// The pane is as wide as the view and scrolls only up and down. It is as
// tall as the text from the start: the view knows its height only once it
// has laid out its lines, after the box is placed. A scroll bar, where the
// text needs one, stands beside the text rather than over its last
// characters.
GtkWidget* Pane(GtkWidget* view, const TTextSize& size) {
  GtkWidget* pane = gtk_scrolled_window_new(nullptr, nullptr);
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(pane);
  gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_height(scrolled, TRUE);
  GtkTextView* textView = GTK_TEXT_VIEW(view);
  const int margins =
      gtk_text_view_get_top_margin(textView) + gtk_text_view_get_bottom_margin(textView);
  gtk_scrolled_window_set_max_content_height(scrolled, size.MaxHeight);
  gtk_scrolled_window_set_min_content_height(scrolled,
                                             std::min(size.Height + margins, size.MaxHeight));
  if (size.Height >= size.MaxHeight) gtk_scrolled_window_set_overlay_scrolling(scrolled, FALSE);
  gtk_container_add(GTK_CONTAINER(pane), view);
  return pane;
}

}  // namespace

GtkWidget* TextPane(GtkWidget* area, const char* text) {
  const std::vector<TLine> lines = SplitLines(text);
  const TTextSize size = MeasureText(area, lines);
  return Pane(TextView(text, lines, size), size);
}

}  // namespace desktop
