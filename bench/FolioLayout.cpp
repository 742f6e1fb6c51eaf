// Prints how the page cache holds files: the folios of their resident
// pages, counted by size, as root:
//   folio_layout LABEL PATH...
// each a file or a folder of files. A read's copy from the cache and a
// view's faults both cost by the folio, so two runs over the same files
// differ by the layout the run before them left. Each file is mapped and
// only its resident pages (mincore) are touched, so that nothing is read
// in; /proc/self/pagemap then gives each page's frame, and /proc/kpageflags
// whether that frame heads a folio, is one of its tails, or stands alone.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kPresent = 1ull << 63;
constexpr std::uint64_t kFrameMask = (1ull << 55) - 1;
constexpr std::uint64_t kCompoundHead = 1ull << 15;
constexpr std::uint64_t kCompoundTail = 1ull << 16;

struct TLayout {
  std::map<std::size_t, std::size_t> FoliosOfPages;  // pages in a folio -> folios
  std::size_t Resident = 0, Pages = 0, Unknown = 0;
};

struct TKernelFiles {
  int PageMap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  int PageFlags = open("/proc/kpageflags", O_RDONLY | O_CLOEXEC);
  bool Open() const { return PageMap >= 0 && PageFlags >= 0; }
};

std::uint64_t Entry(int fd, std::uint64_t index) {
  std::uint64_t value = 0;
  if (pread(fd, &value, sizeof value, static_cast<off_t>(index * sizeof value)) != sizeof value)
    return 0;
  return value;
}

// The frame of each page of the view, 0 where it is not resident.
std::vector<std::uint64_t> FramesOf(const TKernelFiles& kernel, const std::uint8_t* view,
                                    std::size_t pages, std::size_t page) {
  std::vector<unsigned char> resident(pages);
  std::vector<std::uint64_t> frames(pages, 0);
  if (mincore(const_cast<std::uint8_t*>(view), pages * page, resident.data()) != 0) return frames;
  for (std::size_t i = 0; i < pages; ++i) {
    if ((resident[i] & 1u) == 0) continue;
    *static_cast<const volatile std::uint8_t*>(view + i * page);
    const std::uint64_t entry = Entry(kernel.PageMap, reinterpret_cast<std::uintptr_t>(view) / page + i);
    if ((entry & kPresent) != 0) frames[i] = entry & kFrameMask;
  }
  return frames;
}

// A folio is a head frame and the tail frames after it, or one frame alone.
void CountFolios(const TKernelFiles& kernel, const std::vector<std::uint64_t>& frames,
                 TLayout& layout) {
  for (std::size_t i = 0; i < frames.size();) {
    layout.Pages += 1;
    if (frames[i] == 0) {
      ++i;
      continue;
    }
    ++layout.Resident;
    const std::uint64_t flags = Entry(kernel.PageFlags, frames[i]);
    if (flags == 0) ++layout.Unknown;
    std::size_t size = 1;
    if ((flags & kCompoundHead) != 0)
      while (i + size < frames.size() && frames[i + size] == frames[i] + size &&
             (Entry(kernel.PageFlags, frames[i + size]) & kCompoundTail) != 0) {
        ++size;
        ++layout.Pages;
        ++layout.Resident;
      }
    ++layout.FoliosOfPages[size];
    i += size;
  }
}

bool LayoutOfFile(const TKernelFiles& kernel, const std::string& path, TLayout& layout) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) {
    std::fprintf(stderr, "folio_layout: cannot open %s\n", path.c_str());
    if (fd >= 0) close(fd);
    return false;
  }
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const auto size = static_cast<std::size_t>(info.st_size);
  const std::size_t pages = (size + page - 1) / page;
  if (pages != 0) {
    void* view = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (view != MAP_FAILED) {
      CountFolios(kernel, FramesOf(kernel, static_cast<const std::uint8_t*>(view), pages, page),
                  layout);
      munmap(view, size);
    }
  }
  close(fd);
  return true;
}

bool LayoutOfPath(const TKernelFiles& kernel, const std::string& path, TLayout& layout) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return LayoutOfFile(kernel, path, layout);
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return false;
  bool ok = true;
  while (const dirent* entry = readdir(folder))
    if (entry->d_name[0] != '.') ok = LayoutOfFile(kernel, path + "/" + entry->d_name, layout) && ok;
  closedir(folder);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: folio_layout LABEL PATH...\n");
    return 2;
  }
  const TKernelFiles kernel;
  if (!kernel.Open()) {
    std::fprintf(stderr, "folio_layout: needs root for /proc/self/pagemap and /proc/kpageflags\n");
    return 1;
  }
  TLayout layout;
  bool ok = true;
  for (int i = 2; i < argc; ++i) ok = LayoutOfPath(kernel, argv[i], layout) && ok;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::size_t folios = 0;
  for (const auto& [pages, count] : layout.FoliosOfPages) folios += count;
  std::printf("%-30s %zu of %zu pages resident in %zu folios:", argv[1], layout.Resident,
              layout.Pages, folios);
  for (const auto& [pages, count] : layout.FoliosOfPages)
    std::printf(" %zux%zuKiB", count, pages * page / 1024);
  std::printf("\n");
  if (layout.Unknown != 0)
    std::fprintf(stderr, "folio_layout: %zu frames without flags\n", layout.Unknown);
  return ok ? 0 : 1;
}
