// The message box as a GTK 3 message dialog: the caption as title, the
// icon the flags name, the text in a pane of its own (TextPane.h), and one
// OK button; centred on the screen for the size it has with all its text.
// The keyboard works the box as Windows' message box: Return and Escape
// close it, the scrolling keys scroll the text wherever the focus is, and
// Ctrl+C copies the selection, or the whole box when nothing is selected.
#include <gtk/gtk.h>

#include <cstring>
#include <string>

#include "BoxText.h"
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

void DropLabels(gpointer labels) { g_list_free_full(static_cast<GList*>(labels), g_object_unref); }

// The dialog's own labels stay empty; the text goes into the pane instead.
// They leave the box, so that a screen reader meets no empty text, and
// the dialog holds them until it goes, as it still refers to them.
GtkWidget* PutText(GtkMessageDialog* dialog, const char* text) {
  GtkWidget* area = gtk_message_dialog_get_message_area(dialog);
  GList* labels = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* label = labels; label != nullptr; label = label->next) {
    g_object_ref(label->data);
    gtk_container_remove(GTK_CONTAINER(area), GTK_WIDGET(label->data));
  }
  g_object_set_data_full(G_OBJECT(dialog), "sumvane-labels", labels, DropLabels);
  GtkWidget* pane = TextPane(area, text);
  gtk_box_pack_start(GTK_BOX(area), pane, TRUE, TRUE, 0);
  gtk_widget_show_all(pane);
  return pane;
}

GtkTextView* ViewOf(GtkWidget* pane) { return GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(pane))); }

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

// The box's text and caption, valid UTF-8, for as long as it is shown.
struct TBox {
  GtkWidget* Dialog;
  GtkWidget* Pane;
  std::string Caption;
};

// A screen reader announces an alert by its name and description: the
// caption, and the text's first and last lines (what a report found).
void Describe(const TBox& box, const char* text) {
  AtkObject* alert = gtk_widget_get_accessible(box.Dialog);
  atk_object_set_name(alert, box.Caption.c_str());
  const char* firstEnd = std::strchr(text, '\n');
  std::string description = firstEnd == nullptr ? text : std::string(text, firstEnd);
  if (const char* last = std::strrchr(text, '\n')) {
    description += '\n';
    description += last + 1;
  }
  atk_object_set_description(alert, description.c_str());
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(ViewOf(box.Pane))), "Report");
}

// The report scrolls by these keys wherever the focus is, as the text
// would scroll with the focus in it: a page, or to either end.
bool Scroll(GtkWidget* pane, const GdkEventKey& key) {
  GtkAdjustment* adjustment = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(pane));
  const double value = gtk_adjustment_get_value(adjustment);
  const double page = gtk_adjustment_get_page_increment(adjustment);
  const bool control = (key.state & GDK_CONTROL_MASK) != 0;
  switch (key.keyval) {
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      gtk_adjustment_set_value(adjustment, value - page);
      return true;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      gtk_adjustment_set_value(adjustment, value + page);
      return true;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      if (!control) return false;
      gtk_adjustment_set_value(adjustment, gtk_adjustment_get_lower(adjustment));
      return true;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      if (!control) return false;
      gtk_adjustment_set_value(adjustment, gtk_adjustment_get_upper(adjustment));
      return true;
    default:
      return false;
  }
}

bool IsCopy(const GdkEventKey& key) {
  if ((key.state & GDK_CONTROL_MASK) == 0) return false;
  return key.keyval == GDK_KEY_c || key.keyval == GDK_KEY_C || key.keyval == GDK_KEY_Insert ||
         key.keyval == GDK_KEY_KP_Insert;
}

// The window sees a key before the widget with the focus does.
gboolean TakeKey(GtkWidget*, GdkEventKey* key, gpointer data) {
  const TBox& box = *static_cast<const TBox*>(data);
  if (IsCopy(*key)) {
    CopyFromBox(ViewOf(box.Pane), box.Caption.c_str());
    return TRUE;
  }
  return Scroll(box.Pane, *key) ? TRUE : FALSE;
}

// The view's own Copy (its menu's) copies as Ctrl+C does.
void CopyByView(GtkTextView* view, gpointer data) {
  CopyFromBox(view, static_cast<const TBox*>(data)->Caption.c_str());
  g_signal_stop_emission_by_name(view, "copy-clipboard");
}

void NewDialog(TBox& box, const char* text, TDesktopIcon icon, unsigned standing) {
  box.Dialog = GTK_WIDGET(g_object_new(
      GTK_TYPE_MESSAGE_DIALOG, "message-type", MessageType(icon), "buttons", GTK_BUTTONS_OK,
      "modal", (standing & kDesktopBoxModal) != 0 ? TRUE : FALSE, "window-position",
      GTK_WIN_POS_CENTER, nullptr));
  GtkWindow* window = GTK_WINDOW(box.Dialog);
  gtk_window_set_title(window, box.Caption.c_str());
  gtk_window_set_keep_above(window, (standing & kDesktopBoxKeptAbove) != 0 ? TRUE : FALSE);
  // With no owner window the box is the program's only window, so it must
  // not drop out of the taskbar as a message dialog otherwise does.
  gtk_window_set_skip_taskbar_hint(window, FALSE);
  PutIcon(GTK_MESSAGE_DIALOG(box.Dialog), icon);
  box.Pane = PutText(GTK_MESSAGE_DIALOG(box.Dialog), text);
  ServeSelection(ViewOf(box.Pane));
  Describe(box, text);
  g_signal_connect(box.Dialog, "key-press-event", G_CALLBACK(TakeKey), &box);
  g_signal_connect(ViewOf(box.Pane), "copy-clipboard", G_CALLBACK(CopyByView), &box);
  gtk_dialog_set_default_response(GTK_DIALOG(box.Dialog), GTK_RESPONSE_OK);
  // Return closes the box at once, as the OK button has the focus rather
  // than the text.
  gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(box.Dialog),
                                                           GTK_RESPONSE_OK));
}

gboolean TakeFocus(GtkWidget*, GdkEvent*, gpointer) {
  RenewClipboard();
  return FALSE;
}

gchar* Valid(const char* text) { return g_utf8_make_valid(text, -1); }

// Runs the box until OK, Return, Escape or the window's close button
// closes it, serving the clipboard while it waits. Not gtk_dialog_run,
// which makes every box it runs modal.
void RunUntilClosed(GtkWidget* dialog, unsigned standing) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  const gulong response = g_signal_connect_swapped(dialog, "response", G_CALLBACK(g_main_loop_quit), loop);
  const gulong unmap = g_signal_connect_swapped(dialog, "unmap", G_CALLBACK(g_main_loop_quit), loop);
  // The box is destroyed by its shower, after the loop, not by the close
  // button.
  const gulong close = g_signal_connect(dialog, "delete-event", G_CALLBACK(gtk_true), nullptr);
  if ((standing & kDesktopBoxBroughtForward) != 0)
    gtk_window_present(GTK_WINDOW(dialog));
  else
    gtk_widget_show(dialog);
  g_main_loop_run(loop);
  for (const gulong handler : {response, unmap, close}) g_signal_handler_disconnect(dialog, handler);
  g_main_loop_unref(loop);
}

}  // namespace

// A box brought forward asks the window manager to raise it and give it
// the keyboard once, as it appears.
void ShowBox(const char* text, const char* caption, TDesktopIcon icon, unsigned standing) noexcept {
  gchar* validCaption = Valid(caption);
  TBox box{nullptr, nullptr, validCaption};
  g_free(validCaption);
  gchar* validText = Valid(text);
  NewDialog(box, validText, icon, standing);
  g_free(validText);
  g_signal_connect(box.Dialog, "focus-in-event", G_CALLBACK(TakeFocus), nullptr);
  RunUntilClosed(box.Dialog, standing);
  gtk_widget_destroy(box.Dialog);
  Settle();  // the display sees the box go before the process moves on
}

}  // namespace desktop
