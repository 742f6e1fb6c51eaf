// The module's services behind its C interface, one room each.
#pragma once

#include <cstddef>

#include "DesktopModule.h"

namespace desktop {

bool OpenDisplay();
void ShowBox(const char* text, const char* caption, TDesktopIcon icon, bool keepAbove);
bool SetClipboardText(const char* text, std::size_t length);
// Claims the selection again where the display asks for a recent input.
void RenewClipboard();
void StoreClipboard();
// Handles every event waiting, so that the display has seen what was done.
void Settle();

}  // namespace desktop
