// A clipboard manager for the desktop tests, as a desktop session runs one:
// it owns CLIPBOARD_MANAGER, and when an application asks it to save the
// clipboard (SAVE_TARGETS) it takes the clipboard's text and serves it on.
// Says "ready" on standard output once it owns the selection.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

// GTK answers SAVE_TARGETS itself, after this handler has taken the text.
gboolean SaveClipboard(GtkWidget*, GdkEventSelection* event, gpointer) {
  if (event->target != gdk_atom_intern_static_string("SAVE_TARGETS")) return FALSE;
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (gchar* text = gtk_clipboard_wait_for_text(clipboard)) {
    gtk_clipboard_set_text(clipboard, text, -1);
    g_free(text);
  }
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_invisible_new();
  gtk_widget_realize(window);
  GdkAtom manager = gdk_atom_intern_static_string("CLIPBOARD_MANAGER");
  gtk_selection_add_target(window, manager, gdk_atom_intern_static_string("SAVE_TARGETS"), 0);
  g_signal_connect(window, "selection-request-event", G_CALLBACK(SaveClipboard), nullptr);
  if (gtk_selection_owner_set(window, manager, GDK_CURRENT_TIME) == FALSE) return 1;
  std::puts("ready");
  std::fflush(stdout);
  gtk_main();
}
