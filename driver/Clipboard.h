// Puts the agreed digest on the clipboard and says in the report whether
// the clipboard took it.
#pragma once

#include <string>

#include "../platform/OsApi.h"
#include "Report.h"

inline constexpr char16_t kCopiedLine[] = u"The MD5 hash has been copied to the clipboard";
inline constexpr char16_t kNotCopiedLine[] = u"The MD5 hash could not be copied to the clipboard";

// Copies the text and its NUL into the block and hands the block to the
// clipboard; true when the clipboard took it.
bool FillClipboard(os::HGLOBAL block, const std::u16string& text);

// Puts the text on the clipboard as Unicode text; true when it is there.
bool PutClipboardTextW(std::u16string text);

// For a report whose digests all agree: copies the lower-case digest and
// appends the line that says what happened. A report with no digest is
// left as it is and the clipboard untouched.
void AppendAgreedDigest(TReport& report);
