// The about text's two lines on how files reach the program, which is the
// platform's desktop's business: each platform's layer defines them.
#pragma once

namespace os {

// How files are given to the program.
extern const char kAboutStartLine[];
// How to have the program at hand for frequent use.
extern const char kAboutShortcutLine[];

}  // namespace os
