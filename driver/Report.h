// The text of the result box: a header, then each sorted entry with its
// number, and each digest marked as equal or not to the one before it.
#pragma once

#include <string>
#include <vector>

#include "Entries.h"

inline constexpr char16_t kEqualMark[] = u"    =  is equ";
inline constexpr char16_t kNotEqualMark[] = u"   <> NOT equ";

struct TReport {
  std::u16string Text;
  bool AllEqual = true;     // no two digested entries differ
  std::u16string PrevDigest;  // the last digest listed, empty when none was
};

TReport BuildReport(const std::vector<TEntry>& sortedEntries);
