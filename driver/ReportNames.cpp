#include "ReportNames.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "../platform/FileNames.h"
#include "../platform/IgnorableCharacters.h"
#include "../platform/OsApi.h"
#include "../platform/RtlStrings.h"

namespace {

// An entry's file name and the folders above it, from its full path,
// innermost last; "." folders and doubled separators say nothing of where
// a file is, so they are left out.
struct TPlace {
  std::u16string Root;  // the separators that begin the full path
  std::vector<std::u16string> Folders;
  std::u16string Name;
};

std::u16string FullPath(const std::u16string& path) {
  const os::DWORD needed = os::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::u16string full(needed, u'\0');
  const os::DWORD length = os::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return full;
}

TPlace PlaceOf(const std::u16string& path, std::u16string name) {
  const char16_t separator = own::PathSeparator();
  const std::u16string full = FullPath(path);
  TPlace place{{}, {}, std::move(name)};
  std::size_t at = 0;
  while (at < full.size() && full[at] == separator) place.Root += full[at++];
  const std::size_t folderEnd = full.find_last_of(separator);
  while (folderEnd != std::u16string::npos && at < folderEnd) {
    const std::size_t end = std::min(full.find(separator, at), folderEnd);
    std::u16string folder = full.substr(at, end - at);
    if (!folder.empty() && folder != u".") place.Folders.push_back(std::move(folder));
    at = end + 1;
  }
  return place;
}

// The name with its `depth` last folders; with all of them, the path from
// its root.
std::u16string PlaceText(const TPlace& place, std::size_t depth) {
  std::u16string text = depth < place.Folders.size() ? u"" : place.Root;
  for (std::size_t i = place.Folders.size() - depth; i < place.Folders.size(); ++i)
    text += place.Folders[i] + own::PathSeparator();
  return text + place.Name;
}

// What two texts that look alike have in common: canonical decomposition,
// and U+0020 for every space of another width. A text the system cannot
// normalize is its own, and so is one of ASCII alone, which neither
// changes: most names are, and the system is not asked for them. None
// where the text is its own.
std::optional<std::u16string> LookKey(const std::u16string& text) {
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; }))
    return std::nullopt;
  const int length = static_cast<int>(text.size());
  const int needed = os::NormalizeString(os::NormalizationD, text.data(), length, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::u16string key(static_cast<std::size_t>(needed), u'\0');
  const int made = os::NormalizeString(os::NormalizationD, text.data(), length, key.data(), needed);
  if (made <= 0) return std::nullopt;
  key.resize(static_cast<std::size_t>(made));
  for (char16_t& c : key)
    if (rtl::IsOtherSpace(c)) c = u' ';
  return key;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The part of each text of one look that differs from the others: the
// units between what they all begin and end with, never splitting a
// surrogate pair.
struct TDiffering {
  std::size_t Prefix;
  std::size_t Suffix;
};

TDiffering DifferingPart(const std::u16string& first,
                         const std::vector<const std::u16string*>& texts) {
  std::size_t shortest = first.size();
  for (const std::u16string* text : texts) shortest = std::min(shortest, text->size());
  TDiffering part{shortest, shortest};
  for (const std::u16string* text : texts) {
    std::size_t prefix = 0;
    while (prefix < part.Prefix && (*text)[prefix] == first[prefix]) ++prefix;
    part.Prefix = prefix;
  }
  if (part.Prefix > 0 && IsHighSurrogate(first[part.Prefix - 1])) --part.Prefix;
  part.Suffix = shortest - part.Prefix;
  for (const std::u16string* text : texts) {
    std::size_t suffix = 0;
    while (suffix < part.Suffix &&
           (*text)[text->size() - 1 - suffix] == first[first.size() - 1 - suffix])
      ++suffix;
    part.Suffix = suffix;
  }
  if (part.Suffix > 0 && IsLowSurrogate(first[first.size() - part.Suffix])) --part.Suffix;
  return part;
}

struct TShown {
  const std::u16string* Path;
  // Its folders, found only once its name shows as another's does: most
  // names never need them, and finding them asks for the full path.
  std::unique_ptr<TPlace> Folders;
  std::size_t Depth = 0;
  std::u16string Text;   // the name with its folders, unescaped
  std::u16string Shown;  // as the report shows it

  const TPlace& Place() {
    if (!Folders) Folders = std::make_unique<TPlace>(PlaceOf(*Path, os::ExtractFileName(*Path)));
    return *Folders;
  }
};

// The entries grouped by a key, each group's members in their order, the
// groups in the order of their first members. One flat table of places:
// thousands of names, each in a group of its own, would otherwise cost a
// map node and a list each.
class TGroups {
 public:
  explicit TGroups(std::span<const std::u16string_view> keys)
      : FNext(keys.size(), kEnd), FLast(keys.size(), kEnd) {
    std::size_t slots = 16;
    while (slots < 2 * keys.size()) slots *= 2;
    std::vector<std::uint32_t> table(slots, kEnd);
    FFirsts.reserve(keys.size());
    const std::hash<std::u16string_view> hash;
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
      std::size_t slot = hash(keys[i]) & (slots - 1);
      while (table[slot] != kEnd && keys[table[slot]] != keys[i]) slot = (slot + 1) & (slots - 1);
      if (table[slot] == kEnd) {
        table[slot] = i;
        FFirsts.push_back(i);
        FLast[i] = i;
      } else {
        const std::uint32_t first = table[slot];
        FNext[FLast[first]] = i;
        FLast[first] = i;
      }
    }
  }

  // Calls visit(members) for every group.
  template <typename TVisit>
  void ForEach(TVisit visit) const {
    std::vector<std::size_t> members;
    for (const std::uint32_t first : FFirsts) {
      members.clear();
      for (std::uint32_t i = first; i != kEnd; i = FNext[i]) members.push_back(i);
      visit(static_cast<const std::vector<std::size_t>&>(members));
    }
  }

 private:
  static constexpr std::uint32_t kEnd = UINT32_MAX;
  std::vector<std::uint32_t> FNext;   // the group's next member
  std::vector<std::uint32_t> FLast;   // a first member's group's last one
  std::vector<std::uint32_t> FFirsts;
};

// Each text as it shows, the part in which it differs from a text of the
// same look escaped.
void ShowTexts(std::vector<TShown>& names) {
  // The keys that are not their texts, where a key's view stays put.
  std::deque<std::u16string> normalized;
  std::vector<std::u16string_view> keys;
  keys.reserve(names.size());
  for (const TShown& name : names) {
    std::optional<std::u16string> key = LookKey(name.Text);
    if (!key) {
      keys.push_back(name.Text);
      continue;
    }
    normalized.push_back(std::move(*key));
    keys.push_back(normalized.back());
  }
  TGroups(keys).ForEach([&names](const std::vector<std::size_t>& members) {
    const std::u16string& first = names[members.front()].Text;
    const bool alike = std::any_of(members.begin(), members.end(),
                                   [&](std::size_t i) { return names[i].Text != first; });
    if (!alike) {
      for (const std::size_t i : members) names[i].Shown = rtl::ShownName(names[i].Text);
      return;
    }
    std::vector<const std::u16string*> texts;
    texts.reserve(members.size());
    for (const std::size_t i : members) texts.push_back(&names[i].Text);
    const TDiffering part = DifferingPart(first, texts);
    for (const std::size_t i : members) {
      const std::u16string& text = names[i].Text;
      names[i].Shown = rtl::ShownName(text, part.Prefix, text.size() - part.Suffix);
    }
  });
}

// One folder more for every entry that shows as another does, unless both
// are the same path; false when no entry could take one.
bool ShowMoreFolders(std::vector<TShown>& names) {
  std::vector<std::u16string_view> keys;
  keys.reserve(names.size());
  for (const TShown& name : names) keys.push_back(name.Shown);
  bool deeper = false;
  TGroups(keys).ForEach([&](const std::vector<std::size_t>& members) {
    if (members.size() == 1) return;
    const TPlace& first = names[members.front()].Place();
    const std::u16string whole = PlaceText(first, first.Folders.size());
    const bool apart = std::any_of(members.begin(), members.end(), [&](std::size_t i) {
      const TPlace& place = names[i].Place();
      return PlaceText(place, place.Folders.size()) != whole;
    });
    if (!apart) return;
    for (const std::size_t i : members) {
      const TPlace& place = names[i].Place();
      if (names[i].Depth == place.Folders.size()) continue;
      names[i].Text = PlaceText(place, ++names[i].Depth);
      deeper = true;
    }
  });
  return deeper;
}

}  // namespace

std::vector<std::u16string> ReportNames(const std::vector<TEntry>& entries) {
  std::vector<TShown> names;
  names.reserve(entries.size());
  for (const TEntry& entry : entries) {
    names.push_back({&entry.Path, nullptr, 0, os::ExtractFileName(entry.Path), {}});
  }
  do ShowTexts(names);
  while (ShowMoreFolders(names));
  std::vector<std::u16string> shown;
  shown.reserve(names.size());
  for (TShown& name : names) shown.push_back(std::move(name.Shown));
  return shown;
}
