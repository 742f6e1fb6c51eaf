// A box's text as lines, and which part of each is set in the monospace
// font: a report's digest lines whole, so that their digits line up, and
// the number before every entry, so that the numbers line up whatever
// follows them.
#pragma once

#include <cstddef>
#include <vector>

namespace desktop {

struct TLine {
  const char* Start;
  std::size_t Length;  // bytes, without the line feed
  std::size_t Mono;    // bytes from the start set in the monospace font
  bool Digest;
};

constexpr char kMonoFamily[] = "monospace";

std::vector<TLine> SplitLines(const char* text);
// A report lists entries; other texts (the about text, a failure) do not.
bool IsReport(const std::vector<TLine>& lines);

}  // namespace desktop
