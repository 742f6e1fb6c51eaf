// Canonical decomposition, from tables generated from Unicode's files: the
// system offers no normalization of its own below the desktop's libraries,
// and the terminal form links none of them.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <string>

#include "../OsApi.h"
#include "../Utf16.h"

namespace os {
namespace {

// Start and Length pick a slice of kDecompositionParts. Entries must be in ascending CodePoint
// order for the binary search, and fully decomposed, since a slice is appended without being
// looked up again.
struct TDecomposition {
  char32_t CodePoint;
  std::uint16_t Start;
  std::uint8_t Length;
};

// An inclusive range of code points sharing one class. The ranges must ascend and not overlap, as
// the look-up examines a single candidate.
struct TCombiningClass {
  char32_t First;
  char32_t Last;
  std::uint8_t Class;
};

#include "DecompositionTables.inc"

// Hangul syllables decompose by arithmetic (Unicode's chapter 3.12).
constexpr char32_t kSyllableFirst = 0xAC00;
constexpr char32_t kLeadFirst = 0x1100;
constexpr char32_t kVowelFirst = 0x1161;
// One below the first real trailing consonant, so that a remainder of 0 can mean there is none.
constexpr char32_t kTrailFirst = 0x11A7;
constexpr char32_t kVowels = 21;
constexpr char32_t kTrails = 28;
constexpr char32_t kSyllables = 19 * kVowels * kTrails;

// The last range starting at or before c is the only one that can hold it; in a gap between ranges
// the class is 0.
std::uint8_t CombiningClass(char32_t c) {
  const TCombiningClass* after = std::upper_bound(
      std::begin(kCombiningClasses), std::end(kCombiningClasses), c,
      [](char32_t value, const TCombiningClass& range) { return value < range.First; });
  if (after == std::begin(kCombiningClasses)) return 0;
  const TCombiningClass& range = *std::prev(after);
  return c <= range.Last ? range.Class : 0;
}

void AppendDecomposed(std::u32string& out, char32_t c) {
  if (c >= kSyllableFirst && c < kSyllableFirst + kSyllables) {
    // U+D55C has index 10588: 10588 / 588 = 18 gives U+1112, the remainder 4 / 28 = 0 gives
    // U+1161, and 10588 % 28 = 4 gives U+11AB.
    const char32_t index = c - kSyllableFirst;
    out += static_cast<char32_t>(kLeadFirst + index / (kVowels * kTrails));
    out += static_cast<char32_t>(kVowelFirst + index % (kVowels * kTrails) / kTrails);
    if (index % kTrails != 0) out += static_cast<char32_t>(kTrailFirst + index % kTrails);
    return;
  }
  const TDecomposition* found = std::lower_bound(
      std::begin(kDecompositions), std::end(kDecompositions), c,
      [](const TDecomposition& entry, char32_t value) { return entry.CodePoint < value; });
  if (found == std::end(kDecompositions) || found->CodePoint != c) {
    out += c;
    return;
  }
  out.append(kDecompositionParts + found->Start, found->Length);
}

// Each run of combining marks in ascending class, marks of one class kept
// in their order.
void OrderMarks(std::u32string& text) {
  const auto byClass = [](char32_t a, char32_t b) { return CombiningClass(a) < CombiningClass(b); };
  for (auto run = text.begin(); run != text.end();) {
    if (CombiningClass(*run) == 0) {
      ++run;
      continue;
    }
    auto end = std::find_if(run, text.end(), [](char32_t c) { return CombiningClass(c) == 0; });
    // The sort must be stable, because swapping marks of equal class would change the text's
    // meaning. Characters of class 0 bound the runs and never move.
    std::stable_sort(run, end, byClass);
    run = end;
  }
}

std::u32string Decomposed(LPCWSTR text, std::size_t length) {
  std::u32string out;
  for (std::size_t at = 0; at < length;) {
    char32_t c = text[at++];
    if (c >= 0xD800 && c <= 0xDBFF && at < length && text[at] >= 0xDC00 && text[at] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[at++] - 0xDC00);
    AppendDecomposed(out, c);
  }
  // Ordering waits for the whole text, since a mark split off one character may have to change
  // places with a mark that followed it: U+00E9 U+0323 becomes e U+0323 U+0301.
  OrderMarks(out);
  return out;
}

std::u16string Utf16(const std::u32string& text) {
  std::u16string out;
  for (const char32_t c : text) own::AppendUtf16(out, c);
  return out;
}

}  // namespace

int NormalizeString(int normForm, LPCWSTR sourceText, int sourceLength, LPWSTR destinationText,
                    int destinationLength) {
  if (normForm != NormalizationD || sourceText == nullptr || destinationLength < 0) {
    SetLastError(EINVAL);
    return 0;
  }
  // A negative length means terminated text, and the terminator is converted and counted with it:
  // U+00E9 alone gives 3 units, e, U+0301 and the zero. With an explicit length no terminator is
  // added.
  const std::size_t length = sourceLength < 0 ? std::char_traits<char16_t>::length(sourceText) + 1
                                              : static_cast<std::size_t>(sourceLength);
  const std::u16string decomposed = Utf16(Decomposed(sourceText, length));
  // A destination length of 0 asks for the size needed; destinationText is not touched.
  if (destinationLength == 0) return static_cast<int>(decomposed.size());
  if (decomposed.size() > static_cast<std::size_t>(destinationLength)) {
    SetLastError(ENOBUFS);
    return 0;
  }
  // The result is complete in its own string by now, so the destination may be the source buffer
  // itself.
  std::copy(decomposed.begin(), decomposed.end(), destinationText);
  return static_cast<int>(decomposed.size());
}

}  // namespace os
