#include "FileReader.h"

#include <algorithm>

#include "../platform/OwnErrors.h"
#include "MD5.h"

namespace {

// How far apart two writes may be and still get one time from the file
// system: its clock's step, 2 s where both times are whole seconds (ext4
// with small inodes keeps seconds, FAT two) and 10 ms elsewhere (exFAT, or
// the timer tick older kernels stamp by), and the tick, up to 10 ms, by
// which the kernel's clock for stamps lags the real time.
std::int64_t DoubtWindow(const os::FILE_STAMP& stamp, std::int64_t unitsPerSecond) {
  const bool wholeSeconds =
      stamp.WriteTime % unitsPerSecond == 0 && stamp.ChangeTime % unitsPerSecond == 0;
  const std::int64_t step = wholeSeconds ? 2 * unitsPerSecond : unitsPerSecond / 100;
  return step + unitsPerSecond / 100;
}

// A time after the end, by less than the window, is a clock a little ahead
// of ours (a file server's); one further ahead, a clock set back since: no
// write during the reading can repeat it.
bool InWindow(std::int64_t time, std::int64_t from, std::int64_t to, std::int64_t window) {
  return time > from - window && time <= to + window;
}

// Whether a write between the clock's reading start and the time end could
// have left the stamp as it was.
bool StampInDoubt(const os::FILE_STAMP& stamp, const os::STAMP_CLOCK& start, std::int64_t end) {
  const std::int64_t window = DoubtWindow(stamp, start.UnitsPerSecond);
  return InWindow(stamp.WriteTime, start.Now, end, window) ||
         InWindow(stamp.ChangeTime, start.Now, end, window);
}

// How long from the clock's now until a write would show in the stamp.
std::int64_t DoubtLeft(const os::FILE_STAMP& stamp, const os::STAMP_CLOCK& clock) {
  const std::int64_t window = DoubtWindow(stamp, clock.UnitsPerSecond);
  std::int64_t left = 0;
  for (const std::int64_t time : {stamp.WriteTime, stamp.ChangeTime})
    if (InWindow(time, clock.Now, clock.Now, window))
      left = std::max(left, time + window - clock.Now);
  return left;
}

// The clock once no time of the stamp lies within a window of it, so that
// any write from then on moves them.
os::STAMP_CLOCK ClockOnceSettled(const os::FILE_STAMP& stamp) {
  for (;;) {
    const os::STAMP_CLOCK clock = os::GetStampClock();
    const std::int64_t left = DoubtLeft(stamp, clock);
    if (left == 0) return clock;
    const std::int64_t unit = clock.UnitsPerSecond;
    os::Sleep(static_cast<os::DWORD>((left * 1000 + unit - 1) / unit));
  }
}

}  // namespace

TFileReader::TFileReader(std::u16string fileName, os::DWORD foundAttributes)
    : TFileReader(std::move(fileName), os::GetStampClock(), foundAttributes) {}

// The second reading looks the file up afresh, by name.
TFileReader::TFileReader(std::u16string fileName, const os::FILE_STAMP& first)
    : TFileReader(std::move(fileName), ClockOnceSettled(first), 0) {
  if (Stamp() != first) RaiseChanged();
}

// A fresh stream stands at 0 and its stamp gives its size, so no seek is
// needed. Size and total are 64-bit: a file swapped for a larger one after
// its lookup must not end the reading where the low 32 bits of its size
// happen to meet the total.
TFileReader::TFileReader(std::u16string fileName, const os::STAMP_CLOCK& start,
                         os::DWORD foundAttributes)
    : FStart(start),
      FStream(std::move(fileName), kOpenReadDenyWrite, foundAttributes),
      FSize(FStream.OpenedSize()) {
  if (FSize > kFileSizeLimit) FStream.RaiseReadError(os::kErrorFileTooLarge);
}

// The reading ends at the first empty read or where the total meets the
// size the file had at the open; a pseudo-file, whose size says nothing,
// reads on to its first empty read, and the block that takes it past the
// limit ends the run. Only when the stamp still holds after the last read
// did the reads see one state, and only when a write could not have kept
// the stamp is that proof enough.
std::uint32_t TFileReader::Read(std::uint8_t* buffer) {
  const auto n = static_cast<std::uint32_t>(FStream.Read(buffer, kReadBlock));
  FTotal += n;
  if (FTotal > kFileSizeLimit) FStream.RaiseReadError(os::kErrorFileTooLarge);
  if (n == 0 || FTotal == FSize) {
    FStream.CheckUnchanged();
    // The clock costs nothing; asking after the lease is a system call,
    // needed only for a stamp that cannot prove the state alone.
    FInDoubt = StampInDoubt(Stamp(), FStart, os::GetStampClock().Now) &&
               !FStream.WritersKeptOut();
    FAtEnd = true;
  }
  return n;
}

void TFileReader::RaiseChanged() const { FStream.RaiseReadError(os::kErrorFileChanged); }
