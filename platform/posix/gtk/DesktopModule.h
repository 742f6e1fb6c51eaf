// The C interface between the POSIX layer and sumvane-gtk.so, the module
// that holds all of Sumvane's GTK code so that the program itself links no
// GTK. The layer loads the module only when a box or the clipboard is asked
// for while a display may be reachable. The program carries its own C++
// run-time and the module uses the system's, so only C types cross here
// and no exception may: each service is noexcept.
#pragma once

#include <cstddef>

extern "C" {

// The icon a box's flags name.
enum TDesktopIcon { kDesktopIconNone, kDesktopIconInformation, kDesktopIconWarning, kDesktopIconError };

// How a box stands among the desktop's windows, as a message box's flags
// have it on Windows: a system-modal box is modal and kept above every
// window, a task-modal one modal only, and a set-foreground one is brought
// forward once, as it appears.
enum TDesktopBoxStanding : unsigned {
  kDesktopBoxModal = 1u << 0,
  kDesktopBoxKeptAbove = 1u << 1,
  kDesktopBoxBroughtForward = 1u << 2,
};

struct TDesktopModule {
  // Opens the display (the layer asks once); false when none opens.
  // `callers` lists the descriptors above standard error that the process
  // held before the module was loaded (its caller's, inherited): the child
  // that keeps the clipboard closes them, and keeps only what GLib and GTK
  // opened for themselves.
  bool (*Open)(const int* callers, std::size_t count) noexcept;
  // Shows a box and returns when the user closes it. The texts are bytes;
  // what is not UTF-8 in them shows as U+FFFD. `standing` holds the
  // TDesktopBoxStanding flags that apply.
  void (*ShowBox)(const char* text, const char* caption, TDesktopIcon icon,
                  unsigned standing) noexcept;
  // Owns the CLIPBOARD selection with the text; false when it cannot.
  bool (*SetClipboardText)(const char* text, std::size_t length) noexcept;
  // Hands the clipboard's text on before the process ends: to the desktop's
  // clipboard manager, or where none takes it to a detached child that
  // serves it until another program takes the selection.
  void (*StoreClipboard)() noexcept;
};

// The one symbol the layer looks up in the module.
const TDesktopModule* SumvaneDesktopModule() noexcept;
}

inline constexpr char kDesktopModuleSymbol[] = "SumvaneDesktopModule";
