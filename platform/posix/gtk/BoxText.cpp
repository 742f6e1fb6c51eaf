/*
 * Gives out a text buffer's contents, less the stretches under the layout's tag, as the PRIMARY
 * selection and as clipboard copies. Both ways draw their text from GivenText, which does the
 * filtering. ServeSelection has to run before the view is realized, since PRIMARY is taken over in
 * the realize handler. After that, moves of the selection's marks claim or clear PRIMARY, and the
 * text itself is built only when a paste asks for it.
 */
#include "BoxText.h"

namespace desktop {
namespace {

constexpr char kMarkTagName[] = "sumvane-layout-mark";
// The rule Windows draws between the parts of a copied box.
constexpr char kRule[] = "---------------------------\n";
// Its button's label, padded as Windows pads each button's.
constexpr char kButtons[] = "OK   \n";

std::string Selected(GtkTextBuffer* buffer) {
  GtkTextIter start;
  GtkTextIter end;
  // No selection gives an empty string, which CopyFromBox takes as its cue to copy the whole box.
  if (gtk_text_buffer_get_selection_bounds(buffer, &start, &end) == FALSE) return {};
  return GivenText(buffer, start, end);
}

void ServePrimary(GtkClipboard*, GtkSelectionData* data, guint, gpointer owner) {
  const std::string text = Selected(GTK_TEXT_BUFFER(owner));
  gtk_selection_data_set_text(data, text.c_str(), static_cast<gint>(text.size()));
}

// Nothing to free, as ServePrimary builds the text anew for each request.
void LosePrimary(GtkClipboard*, gpointer) {}

// As the buffer does for itself: PRIMARY is the view's while it has a
// selection, and given up when the selection goes.
void SelectionMoved(GtkTextBuffer* buffer, GtkTextIter*, const GtkTextMark* mark, gpointer view) {
  // The signal comes for every mark in the buffer, but only these two bound the selection.
  if (mark != gtk_text_buffer_get_insert(buffer) &&
      mark != gtk_text_buffer_get_selection_bound(buffer))
    return;
  GtkClipboard* primary = gtk_widget_get_clipboard(GTK_WIDGET(view), GDK_SELECTION_PRIMARY);
  if (gtk_text_buffer_get_has_selection(buffer) == FALSE) {
    // Clearing without this check would wipe a selection that another program has since made.
    if (gtk_clipboard_get_owner(primary) == G_OBJECT(buffer)) gtk_clipboard_clear(primary);
    return;
  }
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, 0);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  gtk_target_list_unref(list);
  // The buffer as owner is what ServePrimary gets back as its last argument and what the check
  // above compares with.
  gtk_clipboard_set_with_owner(primary, targets, static_cast<guint>(count), ServePrimary,
                               LosePrimary, G_OBJECT(buffer));
  gtk_target_table_free(targets, count);
}

// The view hands its buffer PRIMARY when it is realized, which is taken
// back, and takes it from the buffer again when unrealized, which is given
// back first, so that the two stay even.
void TakePrimary(GtkWidget* view, gpointer) {
  gtk_text_buffer_remove_selection_clipboard(
      gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)),
      gtk_widget_get_clipboard(view, GDK_SELECTION_PRIMARY));
}

void GivePrimaryBack(GtkWidget* view, gpointer) {
  gtk_text_buffer_add_selection_clipboard(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)),
                                          gtk_widget_get_clipboard(view, GDK_SELECTION_PRIMARY));
}

}  // namespace

GtkTextTag* LayoutMarkTag(GtkTextBuffer* buffer) {
  GtkTextTagTable* table = gtk_text_buffer_get_tag_table(buffer);
  GtkTextTag* tag = gtk_text_tag_table_lookup(table, kMarkTagName);
  // A tag table holds a name only once, so later calls must find the first tag instead of creating
  // another.
  if (tag == nullptr) tag = gtk_text_buffer_create_tag(buffer, kMarkTagName, nullptr);
  return tag;
}

std::string GivenText(GtkTextBuffer* buffer, const GtkTextIter& start, const GtkTextIter& end) {
  GtkTextTag* mark = LayoutMarkTag(buffer);
  std::string text;
  GtkTextIter from = start;
  while (gtk_text_iter_compare(&from, &end) < 0) {
    if (gtk_text_iter_has_tag(&from, mark) != FALSE) {
      // This may land beyond end, which simply ends the loop.
      gtk_text_iter_forward_to_tag_toggle(&from, mark);
      continue;
    }
    GtkTextIter to = from;
    gtk_text_iter_forward_to_tag_toggle(&to, mark);
    // Without a further toggle the iterator runs to the buffer's end, so it is cut back to the
    // range asked for. With "ab", a marked stretch and "cd", the rounds add "ab", skip the mark
    // and add "cd".
    if (gtk_text_iter_compare(&to, &end) > 0) to = end;
    gchar* part = gtk_text_buffer_get_text(buffer, &from, &to, FALSE);
    text += part;
    g_free(part);
    from = to;
  }
  return text;
}

std::string WholeBoxText(const char* caption, GtkTextBuffer* buffer) {
  GtkTextIter start;
  GtkTextIter end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  std::string text = kRule;
  text += caption;
  text += '\n';
  text += kRule;
  text += GivenText(buffer, start, end);
  text += '\n';
  text += kRule;
  text += kButtons;
  text += kRule;
  return text;
}

void CopyFromBox(GtkTextView* view, const char* caption) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
  std::string text = Selected(buffer);
  // A selection of layout marks alone also comes out empty, and so copies the whole box.
  if (text.empty()) text = WholeBoxText(caption, buffer);
  gtk_clipboard_set_text(gtk_widget_get_clipboard(GTK_WIDGET(view), GDK_SELECTION_CLIPBOARD),
                         text.c_str(), static_cast<gint>(text.size()));
}

void ServeSelection(GtkTextView* view) {
  // Connected after, so that the view's own handler has already added the clipboard that
  // TakePrimary removes; the unrealize handler below runs before the view's own, which removes it
  // again.
  g_signal_connect_after(view, "realize", G_CALLBACK(TakePrimary), nullptr);
  g_signal_connect(view, "unrealize", G_CALLBACK(GivePrimaryBack), nullptr);
  g_signal_connect(gtk_text_view_get_buffer(view), "mark-set", G_CALLBACK(SelectionMoved), view);
}

}  // namespace desktop
