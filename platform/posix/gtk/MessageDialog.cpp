// The message box as a GTK 3 message dialog: the caption as title, the
// icon the flags name, the text selectable in a pane that scrolls when the
// text is taller than the screen allows, and one OK button.
#include <gtk/gtk.h>

#include "Services.h"

namespace desktop {
namespace {

// Share of the screen's work area the text may take before it scrolls.
constexpr int kMaxTextShare = 60;  // percent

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

// A read-only text view, not a label: a label lays its text out again and
// again as the box sizes itself, which grows with the square of its length,
// while a text view lays out a long report at once. Selectable and copyable
// all the same; no cursor and no wrapping.
GtkWidget* TextView(const char* text) {
  gchar* valid = g_utf8_make_valid(text, -1);
  GtkTextBuffer* buffer = gtk_text_buffer_new(nullptr);
  gtk_text_buffer_set_text(buffer, valid, -1);
  g_free(valid);
  GtkWidget* view = gtk_text_view_new_with_buffer(buffer);
  g_object_unref(buffer);
  GtkTextView* textView = GTK_TEXT_VIEW(view);
  gtk_text_view_set_editable(textView, FALSE);
  gtk_text_view_set_cursor_visible(textView, FALSE);
  gtk_text_view_set_wrap_mode(textView, GTK_WRAP_NONE);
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

GtkWidget* TextPane(const char* text) {
  GtkWidget* view = TextView(text);
  GtkWidget* pane = gtk_scrolled_window_new(nullptr, nullptr);
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(pane);
  gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_width(scrolled, TRUE);
  gtk_scrolled_window_set_propagate_natural_height(scrolled, TRUE);
  const GdkRectangle area = WorkArea();
  gtk_scrolled_window_set_max_content_width(scrolled, area.width * kMaxTextShare / 100);
  gtk_scrolled_window_set_max_content_height(scrolled, area.height * kMaxTextShare / 100);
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
  GtkWidget* pane = TextPane(text);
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
