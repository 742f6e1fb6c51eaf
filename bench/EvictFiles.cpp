// Drops files from the page cache before a cold run, without root:
//   evict_files PATH...
// each a file or a folder of files. posix_fadvise(POSIX_FADV_DONTNEED)
// drops a file's clean pages, written back first where need be; mincore
// then counts those still resident, and the run is refused (code 1) unless
// none is, so that no cold figure is taken on cached files. --report prints
// the count.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../tests/support/PageCache.h"

namespace {

struct TCount {
  std::size_t Files = 0;
  std::size_t Pages = 0;
  std::size_t Resident = 0;
};

bool EvictFile(const std::string& path, TCount& count) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) {
    std::fprintf(stderr, "evict_files: cannot open %s\n", path.c_str());
    if (fd >= 0) close(fd);
    return false;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  const std::size_t resident = DropFromCache(fd, size);
  close(fd);
  ++count.Files;
  count.Pages += PagesOf(size);
  count.Resident += resident;
  return true;
}

bool EvictPath(const std::string& path, TCount& count) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return EvictFile(path, count);
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return false;
  bool ok = true;
  while (const dirent* entry = readdir(folder))
    if (entry->d_name[0] != '.') ok = EvictFile(path + "/" + entry->d_name, count) && ok;
  closedir(folder);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool report = argc > 1 && std::strcmp(argv[1], "--report") == 0;
  if (report) ++first;
  if (first == argc) {
    std::fprintf(stderr, "usage: evict_files [--report] PATH...\n");
    return 2;
  }
  TCount count;
  bool ok = true;
  for (int i = first; i < argc; ++i) ok = EvictPath(argv[i], count) && ok;
  if (report)
    std::printf("evicted %zu files: %zu of %zu pages resident (mincore)\n", count.Files,
                count.Resident, count.Pages);
  if (count.Resident != 0)
    std::fprintf(stderr, "evict_files: %zu of %zu pages still resident\n", count.Resident,
                 count.Pages);
  return ok && count.Resident == 0 ? 0 : 1;
}
