#include "Names.h"

#include <algorithm>

#include "../Utf16.h"

namespace os::posix {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Does not check the code point: a surrogate would be encoded as invalid UTF-8, so WideToBytes
// sorts surrogates out before it calls here.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Reads bytes[0] before looking at available, so at least one byte must be there. On a return of
// 0, codePoint may hold a partial value.
std::size_t Utf8SequenceLength(const unsigned char* bytes, std::size_t available,
                               char32_t& codePoint) {
  const unsigned char lead = bytes[0];
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    // 0x80..0xBF are continuations, 0xC0 and 0xC1 could only encode ASCII overlong, and leads from
    // 0xF5 up lie past U+10FFFF.
    return 0;
  }
  if (available < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(bytes[i])) return 0;
    // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
    codePoint = (codePoint << 6) | (bytes[i] & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (codePoint < minimum || codePoint > 0x10FFFF || surrogate) return 0;
  return length;
}

namespace {

// A sequence of the bridge: valid UTF-8 but for the quote's stand-in,
// which is escaped like an invalid sequence, so that a name really holding
// it still comes back as the same bytes.
std::size_t SequenceLength(const unsigned char* bytes, std::size_t available,
                           char32_t& codePoint) {
  const std::size_t length = Utf8SequenceLength(bytes, available, codePoint);
  return codePoint == kQuoteStandIn ? 0 : length;
}

}  // namespace

std::u16string BytesToWide(const char* bytes, std::size_t length) {
  const auto* units = reinterpret_cast<const unsigned char*>(bytes);
  std::u16string wide;
  wide.reserve(length);
  for (std::size_t i = 0; i < length;) {
    char32_t c = 0;
    const std::size_t n = SequenceLength(units + i, length - i, c);
    if (n == 0) {
      wide += static_cast<char16_t>(kEscapeBase + units[i]);
      ++i;
      continue;
    }
    own::AppendUtf16(wide, c);
    i += n;
  }
  return wide;
}

int EscapedByte(char16_t unit) {
  return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF ? unit - kEscapeBase : -1;
}

std::string WideToBytes(const char16_t* wide, std::size_t length) {
  std::string bytes;
  bytes.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    // A run of ASCII, most of any name or report, is copied as it is.
    std::size_t run = i;
    while (run < length && wide[run] < 0x80) ++run;
    if (run > i) {
      const std::size_t at = bytes.size();
      bytes.resize(at + (run - i));
      std::copy(wide + i, wide + run, bytes.begin() + static_cast<std::ptrdiff_t>(at));
      // The loop's own ++i then lands on the first unit after the run.
      i = run - 1;
      continue;
    }
    const char16_t unit = wide[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    // Pairs are tested before escapes because a pair's low half can fall in the escape range:
    // U+1F480 is D83D DC80, and its DC80 is no escaped byte.
    if (high && i + 1 < length && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      AppendUtf8(bytes, 0x10000 + ((char32_t{unit} - 0xD800u) << 10) +
                            (char32_t{wide[i + 1]} - 0xDC00u));
      ++i;
    } else if (EscapedByte(unit) >= 0) {
      bytes += static_cast<char>(EscapedByte(unit));
    } else if (unit == kQuoteStandIn) {
      bytes += '"';
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(bytes, 0xFFFD);  // a lone surrogate no name can carry
    } else {
      AppendUtf8(bytes, unit);
    }
  }
  return bytes;
}

}  // namespace os::posix
