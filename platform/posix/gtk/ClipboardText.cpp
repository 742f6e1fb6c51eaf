// The CLIPBOARD selection as UTF-8 text. The process owns the selection and
// serves it while a GTK loop runs (the result box's). At the end the text
// goes to the desktop's clipboard manager, as GTK applications do; where no
// manager takes it, a detached child of ours keeps serving it, as the
// desktop's command-line clipboard tools do, until another program takes
// the selection.
#include <fcntl.h>
#include <gtk/gtk.h>
#include <unistd.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "Services.h"

namespace desktop {
namespace {

std::string clipboardText;
bool ownsClipboard = false;
bool keepingText = false;  // this process is the child that keeps the text
std::vector<int> callersDescriptors;

GtkClipboard* Clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

void ServeText(GtkClipboard*, GtkSelectionData* data, guint, gpointer) {
  gtk_selection_data_set_text(data, clipboardText.c_str(),
                              static_cast<gint>(clipboardText.size()));
}

void LoseText(GtkClipboard*, gpointer) {
  ownsClipboard = false;
  if (keepingText) gtk_main_quit();
}

// GTK sets a selection only for a seat, and on Wayland only through the
// compositor's data devices; without them it crashes, so such a display
// has no clipboard for us.
bool CanServeClipboard() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || gdk_display_get_default_seat(display) == nullptr) return false;
#ifdef GDK_WINDOWING_WAYLAND
  if (GDK_IS_WAYLAND_DISPLAY(display) &&
      gdk_wayland_display_query_registry(display, "wl_data_device_manager") == FALSE)
    return false;
#endif
  return true;
}

// Leaves the run's session, terminal, descriptors and working directory, so
// that the child holds nothing its caller could wait for or fail to unmount:
// a caller's socket or pipe reaches its end when the run ends. What stays
// open is GLib's and GTK's own: the display connection and their wake-ups.
void Detach() {
  setsid();
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) dup2(null, fd);
    if (null > STDERR_FILENO) close(null);
  }
  for (const int fd : callersDescriptors) close(fd);
  if (chdir("/") != 0) _exit(0);
}

// The run goes on to its end in the parent, which does not wait; the child
// serves the text until the selection is taken from it, then ends.
//
// fork() copies the calling thread alone: a lock that another thread holds
// at that moment stays held in the child for ever. What the child runs is
// clear of that. GTK, GDK and the default main context are used on this
// thread only, which forks between two calls into them; glibc keeps malloc
// and stdio sound across fork. GLib's own threads (none on X11; on Wayland
// its worker and the settings' D-Bus worker) sleep in poll() on main
// contexts of their own and take a shared lock only while they handle a
// message, a changed setting say, which nothing in a run causes; their
// contexts do not run in the child. Standard output is flushed first and
// the child ends with _exit, so nothing is written twice.
void KeepServing() {
  std::fflush(nullptr);
  if (fork() != 0) return;  // the parent, or no child: the text ends with the run
  Detach();
  keepingText = true;
  if (ownsClipboard) gtk_main();
  _exit(0);
}

// Whether the selection is still ours as the display sees it: a Wayland
// compositor drops a claim made with an input serial older than the last
// owner's without a word.
bool HoldsText() {
  gchar* text = gtk_clipboard_wait_for_text(Clipboard());
  const bool held = text != nullptr && clipboardText == text;
  g_free(text);
  return held;
}

bool OwnSelection() {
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

}  // namespace

void LeaveToCaller(const int* callers, std::size_t count) noexcept {
  callersDescriptors.assign(callers, callers + count);
}

bool SetClipboardText(const char* text, std::size_t length) noexcept {
  if (!CanServeClipboard()) return false;
  gchar* valid = g_utf8_make_valid(text, static_cast<gssize>(length));
  clipboardText = valid;
  g_free(valid);
  return OwnSelection();
}

// A Wayland compositor takes a claim on the selection only with the serial
// of an input event that is newer than the last owner's, and the text is
// set before the box has had any; so the claim is made again once the box
// has the keyboard, with the serial of its coming.
void RenewClipboard() {
#ifdef GDK_WINDOWING_WAYLAND
  if (ownsClipboard && GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) OwnSelection();
#endif
}

// gtk_clipboard_store returns once a manager has taken the text, or at once
// when the display has none; with one, the text is the manager's to keep.
void StoreClipboard() noexcept {
  if (!ownsClipboard) return;
  gtk_clipboard_store(Clipboard());
  Settle();
  if (ownsClipboard &&
      gdk_display_supports_clipboard_persistence(gdk_display_get_default()) == FALSE &&
      HoldsText())
    KeepServing();
}

}  // namespace desktop
