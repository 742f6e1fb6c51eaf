// The message box as a GTK 3 message dialog: the caption as title, the
// icon the flags name, the text selectable in a pane that wraps lines too
// long for it and scrolls when the text is taller than the screen allows,
// and one OK button.
#include <gtk/gtk.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "Services.h"

namespace desktop {
namespace {

// Share of the screen's work area the text may take before it scrolls.
constexpr int kMaxTextShare = 60;  // percent
// Lines wrap beyond this many characters of the body font.
constexpr int kWrapCharacters = 80;
// Room the view keeps beside its text for the cursor, and a pixel to spare.
constexpr int kCursorSpace = 2;  // pixels
// What stands before a name in the report.
constexpr char kNameIndent[] = "      ";
constexpr char kDigestFamily[] = "monospace";

GtkMessageType MessageType(TDesktopIcon icon) {
  switch (icon) {
    case kDesktopIconInformation:
      return GTK_MESSAGE_INFO;
    case kDesktopIconWarning:
      return GTK_MESSAGE_WARNING;
    case kDesktopIconError:
      return GTK_MESSAGE_ERROR;
    case kDesktopIconNone:
      break;
  }
  return GTK_MESSAGE_OTHER;
}

const char* IconName(TDesktopIcon icon) {
  switch (icon) {
    case kDesktopIconInformation:
      return "dialog-information";
    case kDesktopIconWarning:
      return "dialog-warning";
    case kDesktopIconError:
      return "dialog-error";
    case kDesktopIconNone:
      break;
  }
  return nullptr;
}

GdkRectangle WorkArea() {
  GdkRectangle area{0, 0, 1024, 768};
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

// A line of the report that holds a digest: a space, the entry's number,
// ". " and 32 upper-case hexadecimal digits. No other line has this form: a
// name's line begins with six spaces, and a directory's or a large file's
// line ends in words.
bool IsDigestLine(const char* line, std::size_t length) {
  constexpr std::size_t kDigestLength = 32;
  std::size_t at = 1;
  if (length < at || line[0] != ' ') return false;
  while (at < length && g_ascii_isdigit(line[at])) ++at;
  if (at == 1 || length != at + 2 + kDigestLength) return false;
  if (line[at] != '.' || line[at + 1] != ' ') return false;
  for (at += 2; at < length; ++at)
    if (!g_ascii_isxdigit(line[at]) || g_ascii_islower(line[at])) return false;
  return true;
}

struct TLine {
  const char* Start;
  std::size_t Length;
  bool Digest;
};

std::vector<TLine> SplitLines(const char* text) {
  std::vector<TLine> lines;
  for (const char* start = text;;) {
    const char* end = std::strchr(start, '\n');
    const std::size_t length =
        end == nullptr ? std::strlen(start) : static_cast<std::size_t>(end - start);
    lines.push_back({start, length, IsDigestLine(start, length)});
    if (end == nullptr) return lines;
    start = end + 1;
  }
}

bool IsReport(const std::vector<TLine>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const TLine& line) { return line.Digest; });
}

// How wide the view is to be, and how far a wrapped line of a report is
// indented: as far as the names are.
struct TTextSize {
  int Width;
  int NameIndent;
};

int LineWidth(PangoLayout* layout, const TLine& line, const PangoFontDescription* font) {
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, line.Start, static_cast<int>(line.Length));
  int width = 0;
  pango_layout_get_pixel_size(layout, &width, nullptr);
  return width;
}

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

// Measured in the fonts of the widget the view goes into: the widest line,
// but no more than a comfortable line of text or a share of the screen,
// beyond which lines wrap.
TTextSize MeasureText(GtkWidget* widget, const std::vector<TLine>& lines) {
  PangoLayout* layout = gtk_widget_create_pango_layout(widget, nullptr);
  PangoContext* context = pango_layout_get_context(layout);
  const PangoFontDescription* bodyFont = pango_context_get_font_description(context);
  PangoFontDescription* digestFont = pango_font_description_copy(bodyFont);
  pango_font_description_set_family(digestFont, kDigestFamily);
  PangoFontMetrics* metrics = pango_context_get_metrics(context, bodyFont, nullptr);
  const int cap = std::min(WorkArea().width * kMaxTextShare / 100,
                           kWrapCharacters *
                               pango_font_metrics_get_approximate_char_width(metrics) /
                               PANGO_SCALE);
  pango_font_metrics_unref(metrics);
  TTextSize size{0, 0};
  for (const TLine& line : WidestCandidates(lines))
    size.Width = std::max(size.Width, LineWidth(layout, line, line.Digest ? digestFont : bodyFont));
  size.Width = std::min(size.Width, cap);
  size.NameIndent = LineWidth(layout, {kNameIndent, sizeof kNameIndent - 1, false}, bodyFont);
  pango_font_description_free(digestFont);
  g_object_unref(layout);
  return size;
}

// The digests in a monospace font, so that they line up digit under digit
// and read alike from one entry to the next; the rest keeps the body font.
void PutLines(GtkTextBuffer* buffer, const char* text, const std::vector<TLine>& lines) {
  gtk_text_buffer_set_text(buffer, text, -1);
  GtkTextTag* digest =
      gtk_text_buffer_create_tag(buffer, nullptr, "family", kDigestFamily, nullptr);
  GtkTextIter start;
  gtk_text_buffer_get_start_iter(buffer, &start);
  for (const TLine& line : lines) {
    GtkTextIter end = start;
    gtk_text_iter_forward_line(&end);
    if (line.Digest) gtk_text_buffer_apply_tag(buffer, digest, &start, &end);
    start = end;
  }
}

// A read-only text view, not a label: a label lays its text out again and
// again as the box sizes itself, which grows with the square of its length,
// while a text view lays out a long report at once. Selectable and copyable
// all the same; no cursor. Lines wider than the view wrap: in a report,
// whose long lines are names, anywhere, and under the names' start; in any
// other text between words.
GtkWidget* TextView(const char* text, const std::vector<TLine>& lines, const TTextSize& size) {
  GtkTextBuffer* buffer = gtk_text_buffer_new(nullptr);
  PutLines(buffer, text, lines);
  GtkWidget* view = gtk_text_view_new_with_buffer(buffer);
  g_object_unref(buffer);
  GtkTextView* textView = GTK_TEXT_VIEW(view);
  gtk_text_view_set_editable(textView, FALSE);
  gtk_text_view_set_cursor_visible(textView, FALSE);
  if (IsReport(lines)) {
    gtk_text_view_set_wrap_mode(textView, GTK_WRAP_CHAR);
    // A negative indent indents every line of a paragraph but its first.
    gtk_text_view_set_indent(textView, -size.NameIndent);
  } else {
    gtk_text_view_set_wrap_mode(textView, GTK_WRAP_WORD_CHAR);
  }
  gtk_widget_set_size_request(view,
                              size.Width + gtk_text_view_get_left_margin(textView) +
                                  gtk_text_view_get_right_margin(textView) + kCursorSpace,
                              -1);
  // The box's own background, as a label has, not an entry's.
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "textview, textview text { background: none; }", -1,
                                  nullptr);
  GtkStyleContext* style = gtk_widget_get_style_context(view);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  return view;
}

// The pane is as wide as the view and scrolls only up and down.
GtkWidget* TextPane(GtkWidget* view) {
  GtkWidget* pane = gtk_scrolled_window_new(nullptr, nullptr);
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(pane);
  gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_height(scrolled, TRUE);
  gtk_scrolled_window_set_max_content_height(scrolled, WorkArea().height * kMaxTextShare / 100);
  gtk_container_add(GTK_CONTAINER(pane), view);
  return pane;
}

// The dialog's own labels stay empty; the text goes into the pane instead.
void PutText(GtkMessageDialog* dialog, const char* text) {
  GtkWidget* area = gtk_message_dialog_get_message_area(dialog);
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* child = children; child != nullptr; child = child->next)
    gtk_widget_hide(GTK_WIDGET(child->data));
  g_list_free(children);
  gchar* valid = g_utf8_make_valid(text, -1);
  const std::vector<TLine> lines = SplitLines(valid);
  GtkWidget* pane = TextPane(TextView(valid, lines, MeasureText(area, lines)));
  g_free(valid);
  gtk_box_pack_start(GTK_BOX(area), pane, TRUE, TRUE, 0);
  gtk_widget_show_all(pane);
}

// A GTK 3 message dialog shows no icon unless it is given one; the call is
// marked deprecated but is the dialog's only way to place it.
void PutIcon(GtkMessageDialog* dialog, TDesktopIcon icon) {
  const char* name = IconName(icon);
  if (name == nullptr) return;
  GtkWidget* image = gtk_image_new_from_icon_name(name, GTK_ICON_SIZE_DIALOG);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(dialog, image);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_show(image);
}

GtkWidget* NewDialog(const char* text, const char* caption, TDesktopIcon icon,
                     bool keepAbove) {
  GtkWidget* dialog = GTK_WIDGET(g_object_new(
      GTK_TYPE_MESSAGE_DIALOG, "message-type", MessageType(icon), "buttons",
      GTK_BUTTONS_OK, "modal", TRUE, "window-position", GTK_WIN_POS_CENTER,
      nullptr));
  GtkWindow* window = GTK_WINDOW(dialog);
  gchar* title = g_utf8_make_valid(caption, -1);
  gtk_window_set_title(window, title);
  g_free(title);
  gtk_window_set_keep_above(window, keepAbove ? TRUE : FALSE);
  // With no owner window the box is the program's only window, so it must
  // not drop out of the taskbar as a message dialog otherwise does.
  gtk_window_set_skip_taskbar_hint(window, FALSE);
  PutIcon(GTK_MESSAGE_DIALOG(dialog), icon);
  PutText(GTK_MESSAGE_DIALOG(dialog), text);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  // Return closes the box at once, as the OK button has the focus rather
  // than the text.
  gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog),
                                                           GTK_RESPONSE_OK));
  return dialog;
}

gboolean TakeFocus(GtkWidget*, GdkEvent*, gpointer) {
  RenewClipboard();
  return FALSE;
}

}  // namespace

// gtk_dialog_run returns on OK, Return, Escape and the window's close
// button alike, and serves the clipboard while it waits.
void ShowBox(const char* text, const char* caption, TDesktopIcon icon, bool keepAbove) noexcept {
  GtkWidget* dialog = NewDialog(text, caption, icon, keepAbove);
  g_signal_connect(dialog, "focus-in-event", G_CALLBACK(TakeFocus), nullptr);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  Settle();  // the display sees the box go before the process moves on
}

}  // namespace desktop
