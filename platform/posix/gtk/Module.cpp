// The module's entry: the display is opened here, once, and the interface
// table hands the layer the services.
#include <gtk/gtk.h>

#include "Services.h"

namespace desktop {

bool OpenDisplay(const int* callers, std::size_t count) noexcept {
  LeaveToCaller(callers, count);
  // The rest of the process runs in the C locale, whose texts (the failure
  // messages among them) must not change with the desktop's language.
  gtk_disable_setlocale();
  // Ties the boxes to the desktop entry and its icon.
  g_set_prgname("sumvane");
  g_set_application_name("Sumvane");
  if (gtk_init_check(nullptr, nullptr) == FALSE) return false;
  gtk_window_set_default_icon_name("sumvane");
  return true;
}

void Settle() {
  while (gtk_events_pending() != FALSE) gtk_main_iteration();
}

}  // namespace desktop

extern "C" __attribute__((visibility("default"))) const TDesktopModule*
SumvaneDesktopModule() noexcept {
  static const TDesktopModule module{desktop::OpenDisplay, desktop::ShowBox,
                                     desktop::SetClipboardText,
                                     desktop::StoreClipboard};
  return &module;
}
