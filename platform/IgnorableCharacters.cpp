#include "IgnorableCharacters.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace rtl {
namespace {

struct TRange {
  char32_t First;
  char32_t Last;
};

// Default_Ignorable_Code_Point as DerivedCoreProperties.txt of Unicode 15.0
// lists it, one line of the file a row. A renderer draws none of these, so
// two names that differ by one look the same (U+200B ZERO WIDTH SPACE,
// U+FEFF, U+3164 HANGUL FILLER); the bidirectional formatting characters
// (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069) reorder what
// follows them, so that "photo", U+202E, "gpj.exe" shows as "photoexe.jpg".
constexpr TRange kDefaultIgnorable[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},
    {0x17B4, 0x17B5},   {0x180B, 0x180D},   {0x180E, 0x180E},   {0x180F, 0x180F},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2065, 0x2065},
    {0x2066, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0000}, {0xE0001, 0xE0001}, {0xE0002, 0xE001F}, {0xE0020, 0xE007F},
    {0xE0080, 0xE00FF}, {0xE0100, 0xE01EF}, {0xE01F0, 0xE0FFF},
};

// Shown as they are: ZERO WIDTH NON-JOINER and ZERO WIDTH JOINER shape
// words of Indic and Arabic scripts (Persian "mi", U+200C, "ravam") and
// join emoji into one; the variation selectors choose a glyph (text or
// emoji style, an ideograph's variant). Each changes how its neighbours
// look, so a name holding one does not pass for a name without it.
constexpr TRange kShownAsTheyAre[] = {
    {0x200C, 0x200D},
    {0xFE00, 0xFE0F},
    {0xE0100, 0xE01EF},
};

// The search below needs each table in ascending order.
template <std::size_t N>
constexpr bool Ascending(const TRange (&ranges)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (ranges[i].First > ranges[i].Last || (i > 0 && ranges[i - 1].Last >= ranges[i].First))
      return false;
  return true;
}
static_assert(Ascending(kDefaultIgnorable) && Ascending(kShownAsTheyAre));

template <std::size_t N>
bool InRanges(const TRange (&ranges)[N], char32_t c) {
  // Below the first range, as every letter of most names is: no search.
  if (c < ranges[0].First) return false;
  const TRange* after = std::upper_bound(
      std::begin(ranges), std::end(ranges), c,
      [](char32_t value, const TRange& range) { return value < range.First; });
  return after != std::begin(ranges) && c <= std::prev(after)->Last;
}

}  // namespace

bool IsHiddenInNames(char32_t c) {
  return InRanges(kDefaultIgnorable, c) && !InRanges(kShownAsTheyAre, c);
}

}  // namespace rtl
