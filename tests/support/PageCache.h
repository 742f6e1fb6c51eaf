// What of a file the page cache holds, told by mincore over a view that
// touches none of it, and a file's pages dropped from it without root:
// for the cold files of tests and benchmarks.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

inline std::size_t PagesOf(std::size_t size) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (size + page - 1) / page;
}

// How many pages of the open file's first size bytes are in the page cache;
// all of them where the system cannot tell.
inline std::size_t ResidentPages(int fd, std::size_t size) {
  const std::size_t pages = PagesOf(size);
  if (size == 0) return 0;
  void* view = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) return pages;
  std::vector<unsigned char> resident(pages);
  std::size_t count = pages;
  if (mincore(view, size, resident.data()) == 0) {
    count = 0;
    for (const unsigned char page : resident) count += page & 1u;
  }
  munmap(view, size);
  return count;
}

// Drops the open file's pages from the page cache and gives how many are
// left. POSIX_FADV_DONTNEED drops clean pages only, so a file written
// moments ago is written back first.
inline std::size_t DropFromCache(int fd, std::size_t size) {
  std::size_t resident = PagesOf(size);
  for (int attempt = 0; attempt < 3 && resident != 0; ++attempt) {
    if (attempt != 0) fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    resident = ResidentPages(fd, size);
  }
  return resident;
}
