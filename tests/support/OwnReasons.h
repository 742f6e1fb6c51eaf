// The program's own failure texts as a failure report shows them: without
// their final period.
#pragma once

#include <string>

#include "platform/OwnErrors.h"

inline std::string OwnReason(os::DWORD code) {
  const char* text = os::OwnErrorText(code);
  std::string reason = text != nullptr ? text : "(no text of our own)";
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  return reason;
}
