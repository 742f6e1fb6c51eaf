#include "LaneManager.h"

#include <cstring>
#include <exception>
#include <memory>
#include <optional>

#include "../filestream/FileStreamW.h"
#include "../platform/OwnErrors.h"
#include "../platform/RtlExceptions.h"
#include "MD5Kernels.h"

namespace {

constexpr std::size_t kNoFile = static_cast<std::size_t>(-1);

// What a lane idles on: the kernel reads every lane's blocks.
alignas(64) constexpr std::uint8_t kIdleBlocks[kReadBlock] = {};

enum class TPhase : std::uint8_t {
  Idle,      // no stream
  Reading,   // more reads to come
  Draining,  // read to the end, whole blocks left in Buffer
  Ending,    // the padded last blocks in Tail
};

// One stream in flight: its file, its read buffer, and the blocks the
// kernel takes from it next.
struct TLane {
  std::optional<TFileStreamW> Stream;
  std::size_t File = kNoFile;
  TPhase Phase = TPhase::Idle;
  std::uint64_t Size = 0;
  std::uint64_t Total = 0;
  const std::uint8_t* Next = kIdleBlocks;
  std::size_t Blocks = 0;
  // Bytes short of a whole block, left after Next's blocks; a read that
  // comes up short of 4096 bytes leaves them.
  std::uint32_t Rest = 0;
  alignas(64) std::uint8_t Buffer[64 + kReadBlock];
  alignas(64) std::uint8_t Tail[128];
};

class TLaneManager {
 public:
  TLaneManager(std::span<const std::u16string> names, std::span<TDigest> digests)
      : FKernel(LanesKernel()),
        FLanes(std::make_unique<TLane[]>(FKernel.Lanes)),
        FNames(names),
        FDigests(digests) {}

  void Run() {
    for (std::size_t i = 0; i < FKernel.Lanes; ++i) Refill(i);
    while (Prepare() != 0) Compress();
    if (FFailure) std::rethrow_exception(FFailure);
  }

 private:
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

  // The next 4096 bytes, read and checked as DigestOfFile reads and checks
  // them: no read past the limit, and the file's stamp unchanged after the
  // last read.
  void ReadMore(TLane& lane) {
    std::memmove(lane.Buffer, lane.Next, lane.Rest);
    const std::int32_t n = lane.Stream->Read(lane.Buffer + lane.Rest, kReadBlock);
    if (n < 0) rtl::Raise<rtl::EReadError>("Stream read error");
    lane.Total += static_cast<std::uint32_t>(n);
    if (lane.Total > kFileSizeLimit) lane.Stream->RaiseReadError(os::kErrorFileTooLarge);
    const std::uint32_t held = lane.Rest + static_cast<std::uint32_t>(n);
    lane.Next = lane.Buffer;
    lane.Blocks = held / 64;
    lane.Rest = held % 64;
    if (n != 0 && lane.Total != lane.Size) return;
    lane.Stream->CheckUnchanged();
    lane.Phase = TPhase::Draining;
  }

  // The bytes short of a block, the padding and the bit length.
  void Pad(TLane& lane) {
    std::memset(lane.Tail, 0, sizeof lane.Tail);
    std::memcpy(lane.Tail, lane.Next, lane.Rest);
    lane.Tail[lane.Rest] = 0x80;
    const std::size_t blocks = lane.Rest < 56 ? 1 : 2;
    const std::uint64_t bits = lane.Total * 8;
    for (int b = 0; b < 8; ++b)
      lane.Tail[64 * blocks - 8 + static_cast<std::size_t>(b)] =
          static_cast<std::uint8_t>(bits >> (8 * b));
    lane.Next = lane.Tail;
    lane.Blocks = blocks;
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

  // Opens the next file in the lane, as DigestOfFile opens it: fresh at 0,
  // with its size from the stamp of the open.
  void Refill(std::size_t i) {
    if (FNextFile == FNames.size()) return;
    TLane& lane = FLanes[i];
    lane.File = FNextFile++;
    try {
      lane.Stream.emplace(FNames[lane.File], 0x20);
      lane.Size = lane.Stream->OpenedSize();
      if (lane.Size > kFileSizeLimit) lane.Stream->RaiseReadError(os::kErrorFileTooLarge);
    } catch (...) {
      Fail(i, std::current_exception());
      return;
    }
    lane.Total = 0;
    lane.Rest = 0;
    lane.Next = lane.Buffer;
    lane.Blocks = 0;
    lane.Phase = TPhase::Reading;
    for (int w = 0; w < 4; ++w) FStates.Word[w][i] = kInitialState[w];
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

  static void Close(TLane& lane) {
    lane.Stream.reset();
    lane.Phase = TPhase::Idle;
    lane.Next = kIdleBlocks;
    lane.Blocks = 0;
    lane.Rest = 0;
  }

  const TLanesKernelInfo& FKernel;
  std::unique_ptr<TLane[]> FLanes;
  std::span<const std::u16string> FNames;
  std::span<TDigest> FDigests;
  TLaneStates FStates{};
  std::size_t FNextFile = 0;
  std::size_t FBusy = 0;
  std::size_t FFailedFile = kNoFile;
  std::exception_ptr FFailure;
};

}  // namespace

void DigestFiles(std::span<const std::u16string> names, std::span<TDigest> digests) {
  TLaneManager(names, digests).Run();
}
