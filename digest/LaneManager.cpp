#include "LaneManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "../platform/OwnServices.h"
#include "../platform/RtlExceptions.h"
#include "FileReader.h"
#include "MD5Kernels.h"
#include "OneState.h"
#include "ReadAheadPolicy.h"

namespace {

constexpr std::size_t kNoFile = static_cast<std::size_t>(-1);

// What a lane idles on: the kernel reads every lane's blocks. Not const, so
// that it lies in zeroed memory the program file does not carry; nothing
// writes to it.
alignas(64) std::uint8_t gIdleBlocks[kReadBlock];

enum class TPhase : std::uint8_t {
  Idle,      // no stream
  Reading,   // more reads to come
  Mapped,    // whole blocks left in the file's view, then its last bytes
  Draining,  // read to the end, whole blocks left in Buffer
  Ending,    // the padded last blocks in Tail
};

// One stream in flight: its file, its read buffer, and the blocks the
// kernel takes from it next.
struct TLane {
  // Left uninitialised: a lane's buffers are touched only once it reads.
  alignas(64) std::uint8_t Buffer[64 + kReadBlock];
  alignas(64) std::uint8_t Tail[128];
  std::size_t File = kNoFile;
  std::uint64_t Length = 0;  // the bytes read, once the file is read whole
  const std::uint8_t* Next = gIdleBlocks;
  std::size_t Blocks = 0;
  std::optional<TFileReader> Reader;
  const std::uint8_t* View = nullptr;  // the file's, while it is mapped
  // Bytes short of a whole block, left after Next's blocks; a read that
  // comes up short of kReadBlock bytes leaves them.
  std::uint32_t Rest = 0;
  TPhase Phase = TPhase::Idle;
};

// The lanes, in memory of their own: their buffers are nearly all of it,
// filled whole where the files are larger than a read (which the system
// may then give in huge pages), and only at their starts where the files
// are small.
class TLanes {
 public:
  TLanes(std::size_t count, bool filled)
      : FCount(count), FMemory(own::AllocateBuffers(count * sizeof(TLane), filled)) {
    if (FMemory.Start == nullptr) throw std::bad_alloc();
    FLanes = static_cast<TLane*>(FMemory.Start);
    std::uninitialized_default_construct_n(FLanes, count);
  }
  TLanes(const TLanes&) = delete;
  TLanes& operator=(const TLanes&) = delete;
  ~TLanes() {
    std::destroy_n(FLanes, FCount);
    own::FreeBuffers(FMemory);
  }

  TLane& operator[](std::size_t i) { return FLanes[i]; }
  const TLane& operator[](std::size_t i) const { return FLanes[i]; }

 private:
  std::size_t FCount;
  own::TBuffers FMemory;
  TLane* FLanes;
};

// The size a lookup of the name finds now; 0 where it finds nothing.
std::uint64_t LookedUpSize(const std::u16string& name) {
  os::WIN32_FIND_DATAW found{};
  const os::HANDLE search = os::FindFirstFileW(name.c_str(), &found);
  if (search == os::INVALID_HANDLE_VALUE) return 0;
  os::FindClose(search);
  return std::uint64_t{found.nFileSizeHigh} << 32 | found.nFileSizeLow;
}

// Whether every lane fills its buffer at least once: as many files as
// lanes, by their lookups, are larger than a read. Of the files whose
// lookups told no size, a lanes' worth is looked up here: the first, which
// the lanes read first.
bool FillsLanes(std::span<const std::u16string> names, std::span<const std::uint32_t> foundSizes,
                std::size_t lanes) {
  std::size_t large = 0, untold = 0;
  for (std::size_t i = 0; i < foundSizes.size() && large < lanes; ++i) {
    if (foundSizes[i] != kSizeUntold) large += foundSizes[i] >= kReadBlock;
    else if (untold++ < lanes) large += LookedUpSize(names[i]) >= kReadBlock;
  }
  return large >= lanes;
}

// The calls that read views, each with what it needs, for the guard.
struct TKernelCall {
  TLanesKernel Kernel;
  TLaneStates* States;
  const std::uint8_t* Blocks[kMaxLanes];
  std::size_t Run;
  static void Run_(void* call) {
    auto& c = *static_cast<TKernelCall*>(call);
    c.Kernel(*c.States, c.Blocks, c.Run);
  }
};

struct TAloneCall {
  std::uint32_t State[4];
  const std::uint8_t* Blocks;
  std::size_t Count;
  static void Run_(void* call) {
    auto& c = *static_cast<TAloneCall*>(call);
    DigestCompress(c.State, c.Blocks, c.Count);
  }
};

struct TPadCall {
  std::uint8_t* Tail;
  const std::uint8_t* Rest;
  std::uint32_t Count;
  std::uint64_t Bits;
  std::size_t Blocks;
  static void Run_(void* call) {
    auto& c = *static_cast<TPadCall*>(call);
    c.Blocks = DigestPad(c.Tail, c.Rest, c.Count, c.Bits);
  }
};

// Second readings: the doubts of the first, one a file in the order of the
// names, and the first readings' digests of those files.
struct TSecondReadings {
  std::span<const TDoubt> Doubts;
  std::span<const TDigest> Firsts;
};

class TLaneManager {
 public:
  TLaneManager(std::span<const std::u16string> names, std::span<const os::DWORD> foundAttributes,
               std::span<const std::uint32_t> foundSizes, std::span<TDigest> digests,
               std::optional<TSecondReadings> second = std::nullopt)
      : FKernel(LanesKernelFor(names.size())),
        FLanes(FKernel.Lanes, FillsLanes(names, foundSizes, FKernel.Lanes)),
        FNames(names),
        FFoundAttributes(foundAttributes),
        FDigests(digests),
        FSecond(second),
        FFoundSizes(foundSizes),
        FReadAhead(names, foundAttributes) {}

  std::vector<std::size_t> Run() {
    for (std::size_t i = 0; i < FKernel.Lanes; ++i) Refill(i);
    while (Prepare() != 0) Compress();
    ConfirmInDoubt();
    if (FFailure) std::rethrow_exception(FFailure);
    return std::move(FTooLarge);
  }

 private:
  // The files whose stamps left their lane's reading in doubt, read again
  // once the lanes are done, so that none holds a descriptor while it
  // waits, and side by side in lanes of their own, each looked up afresh
  // by name. Each is earlier than any failure so far, so its own failure
  // wins; a second reading leaves no doubt of its own.
  void ConfirmInDoubt() {
    try {
      const std::vector<TDoubt> doubts = SettledDoubts(std::move(FDoubts), FFailedFile);
      if (doubts.empty()) return;
      std::vector<std::u16string> names;
      std::vector<TDigest> firsts, seconds(doubts.size());
      names.reserve(doubts.size());
      firsts.reserve(doubts.size());
      for (const TDoubt& doubt : doubts) {
        names.push_back(FNames[doubt.File]);
        firsts.push_back(FDigests[doubt.File]);
      }
      const std::vector<os::DWORD> lookedUpAfresh(doubts.size(), 0);
      TLaneManager(names, lookedUpAfresh, {}, seconds, TSecondReadings{doubts, firsts}).Run();
    } catch (...) {
      FFailure = std::current_exception();
    }
  }

  // Gives every busy lane a block or more to digest; the number of them.
  std::size_t Prepare() {
    std::size_t busy = 0;
    for (std::size_t i = 0; i < FKernel.Lanes; ++i) {
      while (FLanes[i].Phase != TPhase::Idle && FLanes[i].Blocks == 0) Advance(i);
      if (FLanes[i].Phase != TPhase::Idle) ++busy;
    }
    FBusy = busy;
    return busy;
  }

  // One kernel call over the blocks every busy lane has; too few streams
  // and no file waiting, each goes through the single-stream kernel alone.
  void Compress() {
    if (FNextFile == FNames.size() && !LanesOutrunOne(FKernel, FBusy)) {
      for (std::size_t i = 0; i < FKernel.Lanes; ++i)
        if (FLanes[i].Phase != TPhase::Idle) CompressAlone(i);
      return;
    }
    // No run longer than the idle lanes' blocks, which a mapped file would allow.
    TKernelCall call{FKernel.Compress, &FStates, {}, sizeof gIdleBlocks / 64};
    for (std::size_t i = 0; i < FKernel.Lanes; ++i) {
      const TLane& lane = FLanes[i];
      call.Blocks[i] = lane.Next;
      if (lane.Phase != TPhase::Idle && lane.Blocks < call.Run) call.Run = lane.Blocks;
    }
    // A view that faults loses its file and leaves every state as it was:
    // the kernel stores them only at its end, so the others run again.
    if (const std::uint8_t* faulted = own::Files().GuardMappedReads(&TKernelCall::Run_, &call))
      return FailMapped(faulted);
    for (std::size_t i = 0; i < FKernel.Lanes; ++i) {
      TLane& lane = FLanes[i];
      if (lane.Phase == TPhase::Idle) continue;
      lane.Next += 64 * call.Run;
      lane.Blocks -= call.Run;
    }
  }

  void CompressAlone(std::size_t i) {
    TLane& lane = FLanes[i];
    TAloneCall call{{}, lane.Next, lane.Blocks};
    for (int w = 0; w < 4; ++w) call.State[w] = FStates.Word[w][i];
    if (const std::uint8_t* faulted = own::Files().GuardMappedReads(&TAloneCall::Run_, &call))
      return FailMapped(faulted);
    for (int w = 0; w < 4; ++w) FStates.Word[w][i] = call.State[w];
    lane.Next += 64 * lane.Blocks;
    lane.Blocks = 0;
  }

  // The lane whose view faulted: its file shrank while it was digested.
  void FailMapped(const std::uint8_t* faulted) {
    for (std::size_t i = 0; i < FKernel.Lanes; ++i)
      if (FLanes[i].View == faulted && FLanes[i].Reader) {
        try {
          FLanes[i].Reader->RaiseChanged();
        } catch (...) {
          Fail(i, std::current_exception());
        }
      }
  }

  // Moves a lane whose blocks are all in to its next step: the next read,
  // the padded last blocks, or its digest and the next file.
  void Advance(std::size_t i) {
    try {
      TLane& lane = FLanes[i];
      switch (lane.Phase) {
        case TPhase::Reading: return ReadMore(lane);
        case TPhase::Mapped: return EndMapped(lane);
        case TPhase::Draining: return Pad(lane);
        case TPhase::Ending: return Finish(i);
        case TPhase::Idle: return;
      }
    } catch (...) {
      Fail(i, std::current_exception());
    }
  }

  // The next block of the file, behind the bytes short of a block that the
  // last one left. Each file's first read tells whether the file is on the
  // disk, where the files next in line are then asked for, or in the page
  // cache, where a large one is mapped.
  void ReadMore(TLane& lane) {
    std::memmove(lane.Buffer, lane.Next, lane.Rest);
    const bool first = lane.Reader->Total() == 0;
    const std::uint32_t held = lane.Rest + lane.Reader->Read(lane.Buffer + lane.Rest, first);
    if (first) FReadAhead.CountFirstRead(lane.Reader->OnDisk(), FNextFile);
    if (first && (lane.View = lane.Reader->MapWhole()) != nullptr) {
      const std::uint64_t size = lane.Reader->Size();
      lane.Next = lane.View;
      lane.Blocks = static_cast<std::size_t>(size / 64);
      lane.Rest = static_cast<std::uint32_t>(size % 64);
      lane.Phase = TPhase::Mapped;
      return;
    }
    lane.Next = lane.Buffer;
    lane.Blocks = held / 64;
    lane.Rest = held % 64;
    if (!lane.Reader->AtEnd()) return;
    EndReading(lane);
    lane.Phase = TPhase::Draining;
  }

  // A view digested but for its last bytes short of a block: the padding
  // takes them from the view, under the guard; then the stamp is checked as
  // after a last read.
  void EndMapped(TLane& lane) {
    TPadCall call{lane.Tail, lane.Next, lane.Rest, lane.Reader->Size() * 8, 0};
    if (own::Files().GuardMappedReads(&TPadCall::Run_, &call) != nullptr) lane.Reader->RaiseChanged();
    lane.Reader->EndMapped();
    EndReading(lane);
    lane.Blocks = call.Blocks;
    lane.Next = lane.Tail;
    lane.Rest = 0;
    lane.Phase = TPhase::Ending;
  }

  // Read whole: its file is closed now, not once its last blocks are
  // digested, while the other lanes' reads go on; a second reading's stays
  // open until its digest is checked, which fails in its name.
  void EndReading(TLane& lane) {
    lane.Length = lane.Reader->Total();
    lane.View = nullptr;
    if (FSecond) return;
    if (auto doubt = DoubtAfterReading(*lane.Reader, lane.File)) FDoubts.push_back(*doubt);
    lane.Reader.reset();
  }

  void Pad(TLane& lane) {
    lane.Blocks = DigestPad(lane.Tail, lane.Next, lane.Rest, lane.Length * 8);
    lane.Next = lane.Tail;
    lane.Rest = 0;
    lane.Phase = TPhase::Ending;
  }

  void Finish(std::size_t i) {
    TLane& lane = FLanes[i];
    std::uint32_t state[4];
    for (int w = 0; w < 4; ++w) state[w] = FStates.Word[w][i];
    DigestEncode(FDigests[lane.File].data(), state, 16);
    if (FSecond) CheckSecondDigest(*lane.Reader, FSecond->Firsts[lane.File], FDigests[lane.File]);
    Close(lane);
    Refill(i);
  }

  // Opens the next file in the lane, passing over those too large.
  void Refill(std::size_t i) {
    TOpen open = TOpen::TooLarge;
    while (open == TOpen::TooLarge && FNextFile < FNames.size()) open = Open(i);
    if (open != TOpen::Open) return;
    TLane& lane = FLanes[i];
    if (FSecond) {
      try {
        CheckSecondOpen(*lane.Reader, FSecond->Doubts[lane.File]);
      } catch (...) {
        Fail(i, std::current_exception());
        return;
      }
    }
    lane.Rest = 0;
    lane.Next = lane.Buffer;
    lane.Blocks = 0;
    lane.Phase = TPhase::Reading;
    for (int w = 0; w < 4; ++w) FStates.Word[w][i] = kInitialState[w];
    FReadAhead.TopUp(FNextFile);
  }

  enum class TOpen : std::uint8_t { Open, TooLarge, None };

  // Without a free descriptor, while other lanes hold files, the lane stays
  // idle and the file waits for the next lane that ends: the run goes on
  // with fewer lanes. A file of untold size is too large where its open
  // finds it so, or where it cannot be opened and its lookup finds it so.
  TOpen Open(std::size_t i) {
    TLane& lane = FLanes[i];
    lane.File = FNextFile++;
    const bool sizeTold = FFoundSizes.empty() || FFoundSizes[lane.File] != kSizeUntold;
    try {
      lane.Reader.emplace(FNames[lane.File], FFoundAttributes[lane.File], sizeTold);
    } catch (const rtl::EFOpenError& failure) {
      if (own::Files().IsOutOfHandles(failure.ErrorCode()) && AnyLaneHoldsAFile()) {
        lane.File = kNoFile;
        --FNextFile;
      } else if (!sizeTold && LookedUpSize(FNames[lane.File]) > kFileSizeLimit) {
        return PassOver(lane);
      } else {
        Fail(i, std::current_exception());
      }
      return TOpen::None;
    } catch (...) {
      Fail(i, std::current_exception());
      return TOpen::None;
    }
    return lane.Reader->TooLarge() ? PassOver(lane) : TOpen::Open;
  }

  TOpen PassOver(TLane& lane) {
    FTooLarge.push_back(lane.File);
    Close(lane);
    lane.File = kNoFile;
    return TOpen::TooLarge;
  }

  // The earliest failure wins, as it would one file at a time: no file
  // after it is opened, and the lanes on later files are dropped.
  void Fail(std::size_t i, std::exception_ptr failure) {
    const std::size_t file = FLanes[i].File;
    Close(FLanes[i]);
    if (file >= FFailedFile) return;
    FFailedFile = file;
    FFailure = std::move(failure);
    FNextFile = FNames.size();
    for (std::size_t j = 0; j < FKernel.Lanes; ++j)
      if (FLanes[j].Phase != TPhase::Idle && FLanes[j].File > file) Close(FLanes[j]);
  }

  bool AnyLaneHoldsAFile() const {
    for (std::size_t j = 0; j < FKernel.Lanes; ++j)
      if (FLanes[j].Reader) return true;
    return false;
  }

  static void Close(TLane& lane) {
    lane.Reader.reset();
    lane.View = nullptr;
    lane.Phase = TPhase::Idle;
    lane.Next = gIdleBlocks;
    lane.Blocks = 0;
    lane.Rest = 0;
  }

  const TLanesKernelInfo& FKernel;
  TLanes FLanes;
  std::span<const std::u16string> FNames;
  std::span<const os::DWORD> FFoundAttributes;
  std::span<TDigest> FDigests;
  std::optional<TSecondReadings> FSecond;
  TLaneStates FStates{};
  std::span<const std::uint32_t> FFoundSizes;
  std::size_t FNextFile = 0;
  std::size_t FBusy = 0;
  std::size_t FFailedFile = kNoFile;
  std::exception_ptr FFailure;
  std::vector<TDoubt> FDoubts;
  std::vector<std::size_t> FTooLarge;
  TReadAhead FReadAhead;
};

}  // namespace

std::vector<std::size_t> DigestFiles(std::span<const std::u16string> names,
                                     std::span<const os::DWORD> foundAttributes,
                                     std::span<TDigest> digests,
                                     std::span<const std::uint32_t> foundSizes) {
  return TLaneManager(names, foundAttributes, foundSizes, digests).Run();
}
