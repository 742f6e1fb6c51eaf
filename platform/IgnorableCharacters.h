// The characters that a name shown to the user spells out on every
// platform, whatever else the platform escapes: those that show nothing
// where they stand, and those that reorder the text around them.
#pragma once

#include <cstddef>
#include <string>

namespace rtl {

// True when the character at `at` of the name (its code points, a lone
// surrogate standing for itself) is one of those Unicode marks
// Default_Ignorable_Code_Point (the bidirectional formatting characters
// among them) and changes nothing that is drawn there. A joiner (U+200C,
// U+200D) shows as it is beside a virama, between letters of a script
// that joins, and inside an emoji sequence; a variation selector after a
// character that has that variation, and an ideographic one after an
// ideograph. Anywhere else each draws as nothing, so it is hidden.
bool IsHiddenInNames(const std::u32string& name, std::size_t at);

// The spaces of other widths than U+0020's, which a name shows as they are
// unless another name of the report is the same with spaces in their place.
bool IsOtherSpace(char32_t c);

}  // namespace rtl
