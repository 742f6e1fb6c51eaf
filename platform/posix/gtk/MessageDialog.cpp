// The message box as a GTK 3 message dialog: the caption as title, the
// icon the flags name, the text in a pane of its own (TextPane.h), and one
// OK button; centred on the screen for the size it has with all its text.
#include <gtk/gtk.h>

#include "Services.h"
#include "TextPane.h"

namespace desktop {
namespace {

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

// The dialog's own labels stay empty; the text goes into the pane instead.
void PutText(GtkMessageDialog* dialog, const char* text) {
  GtkWidget* area = gtk_message_dialog_get_message_area(dialog);
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* child = children; child != nullptr; child = child->next)
    gtk_widget_hide(GTK_WIDGET(child->data));
  g_list_free(children);
  gchar* valid = g_utf8_make_valid(text, -1);
  GtkWidget* pane = TextPane(area, valid);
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
