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

struct TSequence {
  char32_t Base;
  char32_t Selector;
};

// Unicode's own lists: a renderer draws none of kDefaultIgnorable, so two
// names that differ by one look the same (U+200B ZERO WIDTH SPACE,
// U+FEFF, U+3164 HANGUL FILLER); the bidirectional formatting characters
// among them (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069)
// reorder what follows them, so that "photo", U+202E, "gpj.exe" shows as
// "photoexe.jpg". The other tables say where a joiner or a variation
// selector does change what is drawn.
#include "CharacterTables.inc"

constexpr char32_t kNonJoiner = 0x200C;
constexpr char32_t kJoiner = 0x200D;
constexpr char32_t kEmojiStyle = 0xFE0F;
constexpr TRange kIdeographicSelectors = {0xE0100, 0xE01EF};

// The searches below need each table in ascending order.
template <std::size_t N>
constexpr bool Ascending(const TRange (&ranges)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (ranges[i].First > ranges[i].Last || (i > 0 && ranges[i - 1].Last >= ranges[i].First))
      return false;
  return true;
}
template <std::size_t N>
constexpr bool Ascending(const TSequence (&sequences)[N]) {
  for (std::size_t i = 1; i < N; ++i)
    if (sequences[i - 1].Base > sequences[i].Base ||
        (sequences[i - 1].Base == sequences[i].Base &&
         sequences[i - 1].Selector >= sequences[i].Selector))
      return false;
  return true;
}
static_assert(Ascending(kDefaultIgnorable) && Ascending(kVariationSelectors) &&
              Ascending(kJoinsTheNext) && Ascending(kJoinsThePrevious) && Ascending(kMarks) &&
              Ascending(kViramas) && Ascending(kPictographs) && Ascending(kEmojiModifiers) &&
              Ascending(kUnifiedIdeographs) && Ascending(kOtherSpaces) &&
              Ascending(kVariationSequences));

template <std::size_t N>
bool InRanges(const TRange (&ranges)[N], char32_t c) {
  // Below the first range, as every letter of most names is: no search.
  if (c < ranges[0].First) return false;
  const TRange* after = std::upper_bound(
      std::begin(ranges), std::end(ranges), c,
      [](char32_t value, const TRange& range) { return value < range.First; });
  return after != std::begin(ranges) && c <= std::prev(after)->Last;
}

bool IsVariationSequence(char32_t base, char32_t selector) {
  return std::binary_search(std::begin(kVariationSequences), std::end(kVariationSequences),
                            TSequence{base, selector}, [](const TSequence& a, const TSequence& b) {
                              return a.Base != b.Base ? a.Base < b.Base : a.Selector < b.Selector;
                            });
}

// The nearest character before or after `at` that is not one of
// `skipped`, or 0 at the name's end.
template <std::size_t N>
char32_t NeighbourBefore(const std::u32string& name, std::size_t at, const TRange (&skipped)[N]) {
  for (std::size_t i = at; i > 0; --i)
    if (!InRanges(skipped, name[i - 1])) return name[i - 1];
  return 0;
}
template <std::size_t N>
char32_t NeighbourAfter(const std::u32string& name, std::size_t at, const TRange (&skipped)[N]) {
  for (std::size_t i = at + 1; i < name.size(); ++i)
    if (!InRanges(skipped, name[i])) return name[i];
  return 0;
}

char32_t Before(const std::u32string& name, std::size_t at) {
  return at > 0 ? name[at - 1] : 0;
}

char32_t After(const std::u32string& name, std::size_t at) {
  return at + 1 < name.size() ? name[at + 1] : 0;
}

// The pictograph an emoji sequence goes on from: the one before `at`, past
// its emoji-style selector and its skin tone.
char32_t PictographBefore(const std::u32string& name, std::size_t at) {
  std::size_t i = at;
  while (i > 0 && (name[i - 1] == kEmojiStyle || InRanges(kEmojiModifiers, name[i - 1]))) --i;
  return Before(name, i);
}

// Next to a virama a joiner makes a half form or an explicit one, as in
// Hindi "ksha" (KA, VIRAMA, ZWJ, SSA), or the eyelash RA before it (RA,
// ZWJ, VIRAMA). Between letters of Arabic, Syriac, Mongolian and the
// other joining scripts a non-joiner breaks a join that both sides make
// (Persian "mi", U+200C, "ravam"), and a joiner shows the joining form of
// either side. Between two pictographs a joiner makes one emoji.
bool JoinerChangesTheLook(const std::u32string& name, std::size_t at) {
  const char32_t joiner = name[at];
  if (InRanges(kViramas, Before(name, at))) return true;
  if (joiner == kJoiner && InRanges(kViramas, After(name, at))) return true;
  const bool joinsBefore = InRanges(kJoinsTheNext, NeighbourBefore(name, at, kMarks));
  const bool joinsAfter = InRanges(kJoinsThePrevious, NeighbourAfter(name, at, kMarks));
  if (joiner == kNonJoiner) return joinsBefore && joinsAfter;
  if (joinsBefore || joinsAfter) return true;
  return InRanges(kPictographs, PictographBefore(name, at)) &&
         InRanges(kPictographs, After(name, at));
}

bool SelectorChangesTheLook(const std::u32string& name, std::size_t at) {
  const char32_t base = Before(name, at);
  const char32_t selector = name[at];
  if (IsVariationSequence(base, selector)) return true;
  return selector >= kIdeographicSelectors.First && selector <= kIdeographicSelectors.Last &&
         InRanges(kUnifiedIdeographs, base);
}

}  // namespace

bool IsHiddenInNames(const std::u32string& name, std::size_t at) {
  const char32_t c = name[at];
  if (!InRanges(kDefaultIgnorable, c)) return false;
  if (c == kJoiner || c == kNonJoiner) return !JoinerChangesTheLook(name, at);
  if (InRanges(kVariationSelectors, c)) return !SelectorChangesTheLook(name, at);
  return true;
}

bool IsOtherSpace(char32_t c) { return InRanges(kOtherSpaces, c); }

}  // namespace rtl
