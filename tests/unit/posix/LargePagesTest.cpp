// Buffers as the system maps them: a huge page asked for only where the
// buffers are filled whole and reach one, at a huge page's boundary, so
// that the system can take the hint; small pages otherwise.
#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/OwnServices.h"

namespace {

constexpr std::size_t kHugePage = 2 << 20;

// The flags of the mapping that holds address, from /proc/self/smaps.
std::string MappingFlags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(' ') != std::string::npos)
      inside = at >= from && at < to;
    else if (inside && line.rfind("VmFlags:", 0) == 0)
      return line;
  }
  return {};
}

// Whether the system records the hint at all: a kernel without huge pages
// does not, nor does an emulator that drops it (qemu-user).
bool HintsAreRecorded() {
  void* const probe = mmap(nullptr, 2 * kHugePage, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return false;
  const bool recorded = madvise(probe, 2 * kHugePage, MADV_HUGEPAGE) == 0 &&
                        MappingFlags(probe).find(" hg") != std::string::npos;
  munmap(probe, 2 * kHugePage);
  return recorded;
}

TEST(Buffers, FilledOnesReachingAHugePageAreAskedForInHugePages) {
  if (!HintsAreRecorded()) GTEST_SKIP() << "this system records no huge-page hint";
  const struct {
    std::size_t Bytes;
    bool Filled;
    bool Huge;
  } cases[] = {
      {3 << 20, true, true},        // the lanes of a batch of large files
      {kHugePage, true, true},      // exactly one huge page
      {kHugePage - 1, true, false}, // short of one
      {3 << 20, false, false},      // the lanes of small files
      {200 << 10, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Bytes << " bytes, filled " << c.Filled);
    const own::TBuffers buffers = own::AllocateBuffers(c.Bytes, c.Filled);
    ASSERT_NE(buffers.Start, nullptr);
    EXPECT_GE(buffers.Bytes, c.Bytes);
    auto* const bytes = static_cast<std::uint8_t*>(buffers.Start);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[c.Bytes - 1], 0);
    bytes[c.Bytes - 1] = 1;
    const std::string flags = MappingFlags(buffers.Start);
    const bool advised = flags.find(" hg") != std::string::npos;
    EXPECT_EQ(advised, c.Huge) << flags;
    if (c.Huge) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffers.Start) % kHugePage, 0u);
      EXPECT_EQ(buffers.Bytes % kHugePage, 0u);
    }
    own::FreeBuffers(buffers);
  }
}

}  // namespace
