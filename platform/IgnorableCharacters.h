// The characters that a name shown to the user spells out on every
// platform, whatever else the platform escapes: those that show nothing,
// and those that reorder the text around them.
#pragma once

namespace rtl {

// True for the code points Unicode marks Default_Ignorable_Code_Point (the
// bidirectional formatting characters among them), but for the joiners
// and variation selectors that names in many scripts and emoji need.
bool IsHiddenInNames(char32_t c);

}  // namespace rtl
