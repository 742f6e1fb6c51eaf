#include "LaneManager.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "../platform/RtlExceptions.h"
#include "FileReader.h"
#include "MD5Kernels.h"
#include "OneState.h"

namespace {

constexpr std::size_t kNoFile = static_cast<std::size_t>(-1);
// How many files past the lanes' ones the disk is asked for at once, once
// the files turn out not to be in the page cache.
constexpr std::size_t kReadAhead = 64;

// What a lane idles on: the kernel reads every lane's blocks. Not const, so
// that it lies in zeroed memory the program file does not carry; nothing
// writes to it.
alignas(64) std::uint8_t gIdleBlocks[kReadBlock];

enum class TPhase : std::uint8_t {
  Idle,      // no stream
  Reading,   // more reads to come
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
  // Bytes short of a whole block, left after Next's blocks; a read that
  // comes up short of kReadBlock bytes leaves them.
  std::uint32_t Rest = 0;
  TPhase Phase = TPhase::Idle;
};

class TLaneManager {
 public:
  TLaneManager(std::span<const std::u16string> names, std::span<const os::DWORD> foundAttributes,
               std::span<TDigest> digests)
      : FKernel(LanesKernelFor(names.size())),
        FLanes(std::make_unique_for_overwrite<TLane[]>(FKernel.Lanes)),
        FNames(names),
        FFoundAttributes(foundAttributes),
        FDigests(digests) {}

  void Run() {
    for (std::size_t i = 0; i < FKernel.Lanes; ++i) Refill(i);
    while (Prepare() != 0) Compress();
    ConfirmInDoubt();
    if (FFailure) std::rethrow_exception(FFailure);
  }

 private:
  // The files whose stamps left their lane's reading in doubt, read again
  // one by one once the lanes are done, so that none holds a descriptor
  // while it waits. Each is earlier than any failure so far, so its own
  // failure wins.
  void ConfirmInDoubt() {
    try {
      ConfirmDoubts(std::move(FDoubts), FNames, FDigests, FFailedFile);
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
    if (FBusy < FKernel.MinStreams && FNextFile == FNames.size()) {
      for (std::size_t i = 0; i < FKernel.Lanes; ++i)
        if (FLanes[i].Phase != TPhase::Idle) CompressAlone(i);
      return;
    }
    std::size_t run = kReadBlock / 64 + 1;
    const std::uint8_t* blocks[kMaxLanes];
    for (std::size_t i = 0; i < FKernel.Lanes; ++i) {
      const TLane& lane = FLanes[i];
      blocks[i] = lane.Next;
      if (lane.Phase != TPhase::Idle && lane.Blocks < run) run = lane.Blocks;
    }
    FKernel.Compress(FStates, blocks, run);
    for (std::size_t i = 0; i < FKernel.Lanes; ++i) {
      TLane& lane = FLanes[i];
      if (lane.Phase == TPhase::Idle) continue;
      lane.Next += 64 * run;
      lane.Blocks -= run;
    }
  }

  void CompressAlone(std::size_t i) {
    TLane& lane = FLanes[i];
    std::uint32_t state[4];
    for (int w = 0; w < 4; ++w) state[w] = FStates.Word[w][i];
    DigestCompress(state, lane.Next, lane.Blocks);
    for (int w = 0; w < 4; ++w) FStates.Word[w][i] = state[w];
    lane.Next += 64 * lane.Blocks;
    lane.Blocks = 0;
  }

  // Moves a lane whose blocks are all in to its next step: the next read,
  // the padded last blocks, or its digest and the next file.
  void Advance(std::size_t i) {
    try {
      TLane& lane = FLanes[i];
      switch (lane.Phase) {
        case TPhase::Reading: return ReadMore(lane);
        case TPhase::Draining: return Pad(lane);
        case TPhase::Ending: return Finish(i);
        case TPhase::Idle: return;
      }
    } catch (...) {
      Fail(i, std::current_exception());
    }
  }

  // The next block of the file, behind the bytes short of a block that the
  // last one left.
  void ReadMore(TLane& lane) {
    std::memmove(lane.Buffer, lane.Next, lane.Rest);
    // Until one file is found on the disk, each file's first read tells.
    const bool tell = !FReadingAhead && lane.Reader->Total() == 0;
    const std::uint32_t held = lane.Rest + lane.Reader->Read(lane.Buffer + lane.Rest, tell);
    if (tell && lane.Reader->OnDisk()) {
      FReadingAhead = true;
      ReadAhead();
    }
    lane.Next = lane.Buffer;
    lane.Blocks = held / 64;
    lane.Rest = held % 64;
    if (!lane.Reader->AtEnd()) return;
    // Read whole: its file is closed now, not once its last blocks are
    // digested, while the other lanes' reads go on.
    lane.Length = lane.Reader->Total();
    if (auto doubt = DoubtAfterReading(*lane.Reader, lane.File)) FDoubts.push_back(*doubt);
    lane.Reader.reset();
    lane.Phase = TPhase::Draining;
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
    Close(lane);
    Refill(i);
  }

  // Asks the disk for the files next in line, so that one thread keeps many
  // reads in flight; the files are opened and read in their turn as ever.
  void ReadAhead() {
    const std::size_t until = std::min(FNames.size(), FNextFile + kReadAhead);
    for (FAheadFile = std::max(FAheadFile, FNextFile); FAheadFile < until; ++FAheadFile)
      own::Files().ReadAhead(FNames[FAheadFile].c_str(), FFoundAttributes[FAheadFile]);
  }

  // Opens the next file in the lane. Without a free descriptor, while other
  // lanes hold files, the lane stays idle and the file waits for the next
  // lane that ends: the run goes on with fewer lanes.
  void Refill(std::size_t i) {
    if (FNextFile == FNames.size()) return;
    TLane& lane = FLanes[i];
    lane.File = FNextFile++;
    try {
      lane.Reader.emplace(FNames[lane.File], FFoundAttributes[lane.File]);
    } catch (const rtl::EFOpenError& failure) {
      if (own::IsOutOfHandles(failure.ErrorCode()) && AnyLaneHoldsAFile()) {
        lane.File = kNoFile;
        --FNextFile;
      } else {
        Fail(i, std::current_exception());
      }
      return;
    } catch (...) {
      Fail(i, std::current_exception());
      return;
    }
    lane.Rest = 0;
    lane.Next = lane.Buffer;
    lane.Blocks = 0;
    lane.Phase = TPhase::Reading;
    for (int w = 0; w < 4; ++w) FStates.Word[w][i] = kInitialState[w];
    if (FReadingAhead) ReadAhead();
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
    lane.Phase = TPhase::Idle;
    lane.Next = gIdleBlocks;
    lane.Blocks = 0;
    lane.Rest = 0;
  }

  const TLanesKernelInfo& FKernel;
  std::unique_ptr<TLane[]> FLanes;
  std::span<const std::u16string> FNames;
  std::span<const os::DWORD> FFoundAttributes;
  std::span<TDigest> FDigests;
  TLaneStates FStates{};
  std::size_t FNextFile = 0;
  std::size_t FBusy = 0;
  std::size_t FFailedFile = kNoFile;
  std::exception_ptr FFailure;
  std::vector<TDoubt> FDoubts;
  bool FReadingAhead = false;
  std::size_t FAheadFile = 0;  // the next file to ask the disk for
};

}  // namespace

void DigestFiles(std::span<const std::u16string> names,
                 std::span<const os::DWORD> foundAttributes, std::span<TDigest> digests) {
  TLaneManager(names, foundAttributes, digests).Run();
}
