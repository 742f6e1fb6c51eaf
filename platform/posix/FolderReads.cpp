// Names told regular files by one read of their folder. A status read of a
// name walks its path and copies its status out, most of a microsecond;
// where many names share a folder, one read of the folder tells the kind
// of every entry (its d_type) for a quarter of that an entry. Only names
// whose entries say "regular file" are told: a link, an entry of a kind
// not told, a pattern, or a name the folder does not hold is left to its
// own lookup, which follows links and gives the reasons.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../FileNames.h"
#include "../OwnServices.h"
#include "Lookups.h"
#include "Names.h"
#include "SystemCalls.h"

namespace os::posix {
namespace {

// From this many names in one folder; fewer are looked up one by one for
// less than opening and reading the folder costs.
constexpr std::size_t kReadFrom = 64;
// What an entry of a name takes in its folder's size beyond the name: 8
// bytes on ext4 (the name rounded up to 4), the name again on btrfs, 20 in
// all on tmpfs. A folder is read only where its size is at most kRoom
// times the names' own entries: one holding many more entries would cost
// more to read than the lookups it spares.
constexpr std::uint64_t kEntryBytes = 8;
constexpr std::uint64_t kRoom = 4;

// FNV-1a over a leaf's bytes, the same for a folder's entry and a name.
constexpr std::uint32_t kHashStart = 2166136261u;
constexpr std::uint32_t HashStep(std::uint32_t hash, unsigned char byte) {
  return (hash ^ byte) * 16777619u;
}
std::uint32_t HashOf(std::string_view bytes) {
  std::uint32_t hash = kHashStart;
  for (const char c : bytes) hash = HashStep(hash, static_cast<unsigned char>(c));
  return hash;
}

// The bytes of a leaf as its folder's entry spells them: the UTF-16 units
// of a leaf of ASCII as they stand (most names), the bridge's bytes of any
// other.
class TLeafBytes {
 public:
  explicit TLeafBytes(std::u16string_view leaf) {
    const bool ascii = std::all_of(leaf.begin(), leaf.end(), [](char16_t c) { return c < 0x80; });
    if (ascii) {
      FUnits = leaf;
    } else {
      FBytes = WideToBytes(leaf.data(), leaf.size());
    }
  }

  std::uint32_t Hash() const {
    if (!FBytes.empty()) return HashOf(FBytes);
    std::uint32_t hash = kHashStart;
    for (const char16_t c : FUnits) hash = HashStep(hash, static_cast<unsigned char>(c));
    return hash;
  }

  bool operator==(std::string_view bytes) const {
    if (!FBytes.empty()) return FBytes == bytes;
    return FUnits.size() == bytes.size() &&
           std::equal(FUnits.begin(), FUnits.end(), bytes.begin(),
                      [](char16_t u, char b) { return u == static_cast<unsigned char>(b); });
  }

 private:
  std::u16string_view FUnits;
  std::string FBytes;
};

// One folder's names, each the index of its path and where its leaf
// starts, found by their leaves in an open-addressing table of member
// indexes (0 for a free slot); a name given twice has two members. The
// names are read where they stand, so that no copy of them is made.
class TFolder {
 public:
  void Add(std::size_t path, std::size_t leafStart, std::size_t leafUnits) {
    FMembers.push_back({static_cast<std::uint32_t>(path), static_cast<std::uint32_t>(leafStart)});
    FLeafUnits += leafUnits;
  }
  std::size_t Count() const { return FMembers.size(); }
  std::uint64_t EntryBytes() const { return kEntryBytes * FMembers.size() + FLeafUnits; }

  void Index(std::span<const std::u16string> paths) {
    FSlots.assign(std::bit_ceil(2 * FMembers.size()), 0);
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t i = 0; i < FMembers.size(); ++i) {
      std::size_t slot = TLeafBytes(Leaf(paths, FMembers[i])).Hash() & mask;
      while (FSlots[slot] != 0) slot = (slot + 1) & mask;
      FSlots[slot] = static_cast<std::uint32_t>(i + 1);
    }
  }

  // Marks every member named as the entry in told.
  void Tell(std::span<const std::u16string> paths, std::string_view entry,
            std::vector<bool>& told) const {
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t slot = HashOf(entry) & mask; FSlots[slot] != 0;
         slot = (slot + 1) & mask) {
      const TMember& member = FMembers[FSlots[slot] - 1];
      if (TLeafBytes(Leaf(paths, member)) == entry) told[member.Path] = true;
    }
  }

 private:
  struct TMember {
    std::uint32_t Path, LeafStart;
  };

  static std::u16string_view Leaf(std::span<const std::u16string> paths, const TMember& member) {
    return std::u16string_view(paths[member.Path]).substr(member.LeafStart);
  }

  std::vector<TMember> FMembers;
  std::vector<std::uint32_t> FSlots;
  std::uint64_t FLeafUnits = 0;
};

bool WorthReading(const std::string& folder, const TFolder& names) {
  if (names.Count() < kReadFrom) return false;
  struct stat info {};
  if (Sys().Stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  return static_cast<std::uint64_t>(info.st_size) <= kRoom * names.EntryBytes();
}

// A file system that tells no kinds in its folders tells none for any
// entry: the first such entry ends the read.
void ReadFolder(const std::string& folder, std::span<const std::u16string> paths,
                const TFolder& names, std::vector<bool>& told) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_type == DT_UNKNOWN) break;
    if (entry->d_type == DT_REG) names.Tell(paths, entry->d_name, told);
  }
  closedir(dir);
}

}  // namespace
}  // namespace os::posix

std::vector<bool> own::RegularByFolder(std::span<const std::u16string> paths) {
  using namespace os::posix;
  std::unordered_map<std::u16string, TFolder> folders;
  TFolder* last = nullptr;
  std::u16string_view lastFolder;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::u16string& path = paths[i];
    const std::size_t start = os::FileNameStart(path);
    const std::u16string_view leaf = std::u16string_view(path).substr(start);
    if (leaf.empty() || leaf.find_first_of(u"*?") != std::u16string_view::npos) continue;
    // Names of one folder mostly come together: the map is asked only
    // where the folder changes.
    const std::u16string_view folder = FolderOfName<char16_t>(path, start);
    if (last == nullptr || folder != lastFolder) {
      last = &folders[std::u16string(folder)];
      lastFolder = folder;
    }
    last->Add(i, start, leaf.size());
  }
  std::vector<bool> told(paths.size(), false);
  for (auto& [folder, names] : folders) {
    const std::string bytes = WideToBytes(folder.data(), folder.size());
    if (!WorthReading(bytes, names)) continue;
    names.Index(paths);
    ReadFolder(bytes, paths, names, told);
  }
  return told;
}
