// The ring, through the kernel's own interface: one submission queue of
// reads at offset 0 whose results nobody needs, and a completion queue that
// is only ever emptied.
#include "StartReads.h"

#include <linux/io_uring.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "SystemCalls.h"

namespace os::posix {
namespace {

constexpr unsigned kEntries = 64;

// Where every start read lands; the bytes are only wanted in the page cache.
alignas(4096) std::uint8_t gScratch[kStartReadBytes];

// The read at the mark: one page is enough to find it.
constexpr std::uint32_t kMarkReadBytes = 4096;

// A ring is its kernel's: it is made, used and dropped through one table of
// calls.
class TRing {
 public:
  explicit TRing(const TSystemCalls& kernel) : FSys(kernel) { Open(); }
  ~TRing() { Close(); }
  TRing(const TRing&) = delete;
  TRing& operator=(const TRing&) = delete;

  bool Queue(int fd, std::uint64_t size) {
    if (FFd < 0) return false;
    Reap();
    const unsigned reads = size > kStartReadBytes ? 2 : 1;
    if (FInFlight + FQueued + reads > FCqEntries || FQueued + reads > FSqEntries) return false;
    QueueRead(fd, 0, static_cast<std::uint32_t>(std::min(size, kStartReadBytes)));
    if (reads == 2) QueueRead(fd, kStartReadBytes, kMarkReadBytes);
    return true;
  }

  // A submission the kernel refuses leaves entries in the ring that name
  // descriptors about to be closed: the ring is dropped with them.
  void Submit() {
    if (FFd < 0 || FQueued == 0) return;
    const long taken = FSys.IoUringEnter(FFd, FQueued, 0, 0);
    if (taken != static_cast<long>(FQueued)) return Close();
    FInFlight += FQueued;
    FQueued = 0;
  }

 private:
  void Open() {
    io_uring_params params{};
    FFd = FSys.IoUringSetup(kEntries, &params);
    if (FFd < 0) return;
    // Kernels from 5.7 on, which have the read operation (5.6): one mapping
    // for both queues, and no completion ever dropped.
    constexpr unsigned kNeeded =
        IORING_FEAT_SINGLE_MMAP | IORING_FEAT_NODROP | IORING_FEAT_FAST_POLL;
    FRingBytes = std::max(params.sq_off.array + params.sq_entries * sizeof(unsigned),
                          params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe));
    FSqesBytes = params.sq_entries * sizeof(io_uring_sqe);
    if ((params.features & kNeeded) != kNeeded) return Close();
    FRing = FSys.Mmap(nullptr, FRingBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, FFd,
                      IORING_OFF_SQ_RING);
    void* sqes = FSys.Mmap(nullptr, FSqesBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                           FFd, IORING_OFF_SQES);
    if (FRing == MAP_FAILED || sqes == MAP_FAILED) {
      if (sqes != MAP_FAILED) FSys.Munmap(sqes, FSqesBytes);
      return Close();
    }
    auto* base = static_cast<std::uint8_t*>(FRing);
    FSqTail = reinterpret_cast<unsigned*>(base + params.sq_off.tail);
    FSqMask = reinterpret_cast<unsigned*>(base + params.sq_off.ring_mask);
    FSqArray = reinterpret_cast<unsigned*>(base + params.sq_off.array);
    FCqHead = reinterpret_cast<unsigned*>(base + params.cq_off.head);
    FCqTail = reinterpret_cast<unsigned*>(base + params.cq_off.tail);
    FSqes = static_cast<io_uring_sqe*>(sqes);
    FSqEntries = params.sq_entries;
    FCqEntries = params.cq_entries;
  }

  void Close() {
    if (FSqes != nullptr) FSys.Munmap(FSqes, FSqesBytes);
    if (FRing != nullptr && FRing != MAP_FAILED) FSys.Munmap(FRing, FRingBytes);
    if (FFd >= 0) FSys.Close(FFd);
    FFd = -1;
    FRing = nullptr;
    FSqes = nullptr;
    FQueued = 0;
  }

  void QueueRead(int fd, std::uint64_t offset, std::uint32_t length) {
    const unsigned tail = *FSqTail;
    const unsigned index = tail & *FSqMask;
    io_uring_sqe& entry = FSqes[index];
    std::memset(&entry, 0, sizeof entry);
    entry.opcode = IORING_OP_READ;
    entry.fd = fd;
    entry.addr = reinterpret_cast<std::uintptr_t>(gScratch);
    entry.len = length;
    entry.off = offset;
    FSqArray[index] = index;
    __atomic_store_n(FSqTail, tail + 1, __ATOMIC_RELEASE);
    ++FQueued;
  }

  // Completions say nothing the program needs: they only free their room.
  void Reap() {
    const unsigned head = *FCqHead;
    const unsigned tail = __atomic_load_n(FCqTail, __ATOMIC_ACQUIRE);
    FInFlight -= tail - head;
    __atomic_store_n(FCqHead, tail, __ATOMIC_RELEASE);
  }

  const TSystemCalls& FSys;
  int FFd = -1;
  void* FRing = nullptr;
  std::size_t FRingBytes = 0;
  std::size_t FSqesBytes = 0;
  io_uring_sqe* FSqes = nullptr;
  unsigned* FSqTail = nullptr;
  unsigned* FSqMask = nullptr;
  unsigned* FSqArray = nullptr;
  unsigned* FCqHead = nullptr;
  unsigned* FCqTail = nullptr;
  unsigned FSqEntries = 0;
  unsigned FCqEntries = 0;
  unsigned FQueued = 0;
  unsigned FInFlight = 0;
};

std::unique_ptr<TRing> gRing;

// Made at the first start read, so that a run whose files are all cached
// never makes one.
TRing& Ring() {
  if (!gRing) gRing = std::make_unique<TRing>(Sys());
  return *gRing;
}

}  // namespace

void DropStartReadRing() { gRing.reset(); }

bool QueueStartRead(int fd, std::uint64_t size) { return Ring().Queue(fd, size); }

// Nothing queued, no ring: a run whose files all went by the hint makes none.
void SubmitStartReads() {
  if (gRing) gRing->Submit();
}

}  // namespace os::posix
