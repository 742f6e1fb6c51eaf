// Names told regular files by one read of their folder. A status read of a
// name walks its path and copies its status out, most of a microsecond;
// where many names share a folder, one read of the folder tells the kind
// of every entry (its d_type) for a quarter of that an entry. Only names
// whose entries say "regular file" are told: a link, an entry of a kind
// not told, a pattern, or a name the folder does not hold is left to its
// own lookup, which follows links and gives the reasons.
#include <dirent.h>
#include <sys/stat.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../FileNames.h"
#include "../OwnServices.h"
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

// One folder's names, their leaves end to end in one string, found by them
// in an open-addressing table of member indexes (0 for a free slot); a
// name given twice has two members.
class TFolder {
 public:
  void Add(std::string_view leaf, std::size_t path) {
    FMembers.push_back({static_cast<std::uint32_t>(FLeaves.size()),
                        static_cast<std::uint32_t>(leaf.size()), static_cast<std::uint32_t>(path)});
    FLeaves += leaf;
  }
  std::size_t Count() const { return FMembers.size(); }
  std::uint64_t EntryBytes() const { return kEntryBytes * FMembers.size() + FLeaves.size(); }

  void Index() {
    FSlots.assign(std::bit_ceil(2 * FMembers.size()), 0);
    for (std::size_t i = 0; i < FMembers.size(); ++i)
      FSlots[FreeSlot(Leaf(FMembers[i]))] = static_cast<std::uint32_t>(i + 1);
  }

  // Marks every member of the leaf in told.
  void Tell(std::string_view leaf, std::vector<bool>& told) const {
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>{}(leaf) & mask; FSlots[slot] != 0;
         slot = (slot + 1) & mask) {
      const TMember& member = FMembers[FSlots[slot] - 1];
      if (Leaf(member) == leaf) told[member.Path] = true;
    }
  }

 private:
  struct TMember {
    std::uint32_t Start, Length, Path;
  };

  std::string_view Leaf(const TMember& member) const {
    return std::string_view(FLeaves).substr(member.Start, member.Length);
  }

  std::size_t FreeSlot(std::string_view leaf) const {
    const std::size_t mask = FSlots.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(leaf) & mask;
    while (FSlots[slot] != 0) slot = (slot + 1) & mask;
    return slot;
  }

  std::string FLeaves;
  std::vector<TMember> FMembers;
  std::vector<std::uint32_t> FSlots;
};

// The folder a lookup of the path would search, as FindFirstFileW's
// pattern match opens it.
std::string_view FolderOf(std::string_view path, std::size_t start) {
  if (start == 0) return ".";
  return path.substr(0, start == 1 ? 1 : start - 1);
}

bool WorthReading(const std::string& folder, const TFolder& names) {
  if (names.Count() < kReadFrom) return false;
  struct stat info {};
  if (Sys().Stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  return static_cast<std::uint64_t>(info.st_size) <= kRoom * names.EntryBytes();
}

// A file system that tells no kinds in its folders tells none for any
// entry: the first such entry ends the read.
void ReadFolder(const std::string& folder, const TFolder& names, std::vector<bool>& told) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_type == DT_UNKNOWN) break;
    if (entry->d_type == DT_REG) names.Tell(entry->d_name, told);
  }
  closedir(dir);
}

}  // namespace
}  // namespace os::posix

std::vector<bool> own::RegularByFolder(std::span<const std::u16string> paths) {
  using namespace os::posix;
  std::unordered_map<std::string, TFolder> folders;
  TFolder* last = nullptr;
  std::string lastFolder;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string bytes = WideToBytes(paths[i].data(), paths[i].size());
    const std::size_t start = os::FileNameStart(bytes);
    const std::string_view leaf = std::string_view(bytes).substr(start);
    if (leaf.empty() || leaf.find_first_of("*?") != std::string_view::npos) continue;
    // Names of one folder mostly come together: the map is asked only
    // where the folder changes.
    const std::string_view folder = FolderOf(bytes, start);
    if (last == nullptr || folder != lastFolder) {
      lastFolder = folder;
      last = &folders[lastFolder];
    }
    last->Add(leaf, i);
  }
  std::vector<bool> told(paths.size(), false);
  for (auto& [folder, names] : folders) {
    if (!WorthReading(folder, names)) continue;
    names.Index();
    ReadFolder(folder, names, told);
  }
  return told;
}
