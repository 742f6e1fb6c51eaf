// The CLIPBOARD selection as UTF-8 text. The process owns the selection and
// serves it while a GTK loop runs (the result box's); before exit the text
// goes to the clipboard manager, as GTK applications do.
#include <gtk/gtk.h>

#include <string>

#include "Services.h"

namespace desktop {
namespace {

std::string clipboardText;
bool ownsClipboard = false;

GtkClipboard* Clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

void ServeText(GtkClipboard*, GtkSelectionData* data, guint, gpointer) {
  gtk_selection_data_set_text(data, clipboardText.c_str(),
                              static_cast<gint>(clipboardText.size()));
}

void LoseText(GtkClipboard*, gpointer) { ownsClipboard = false; }

}  // namespace

bool SetClipboardText(const char* text, std::size_t length) {
  gchar* valid = g_utf8_make_valid(text, static_cast<gssize>(length));
  clipboardText = valid;
  g_free(valid);
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, 0);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  gtk_target_list_unref(list);
  ownsClipboard = gtk_clipboard_set_with_data(Clipboard(), targets,
                                              static_cast<guint>(count), ServeText,
                                              LoseText, nullptr) != FALSE;
  gtk_target_table_free(targets, count);
  // Lets the manager take every text form we offer.
  if (ownsClipboard) gtk_clipboard_set_can_store(Clipboard(), nullptr, 0);
  return ownsClipboard;
}

void StoreClipboard() {
  if (ownsClipboard) gtk_clipboard_store(Clipboard());
}

}  // namespace desktop
