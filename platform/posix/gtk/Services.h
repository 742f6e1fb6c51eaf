// The module's services behind its C interface, one room each; those of the
// interface throw nothing (an allocation failing in them ends the process,
// as one in GLib does).
#pragma once

#include <cstddef>

#include "DesktopModule.h"

namespace desktop {

bool OpenDisplay(const int* callers, std::size_t count) noexcept;
void ShowBox(const char* text, const char* caption, TDesktopIcon icon, unsigned standing) noexcept;
bool SetClipboardText(const char* text, std::size_t length) noexcept;
// The caller's descriptors, which the child that keeps the text closes.
void LeaveToCaller(const int* callers, std::size_t count) noexcept;
// Claims the selection again where the display asks for a recent input.
void RenewClipboard();
void StoreClipboard() noexcept;
// Handles every event waiting, so that the display has seen what was done.
void Settle();

}  // namespace desktop
