#include "OneState.h"

#include <algorithm>

namespace {

// Whether a write between the clock's readings from and to could have
// given the file this time. A time after the end by less than the window
// is a clock a little ahead of ours; one further ahead, a clock set back
// since: no write during the reading can repeat it.
bool InWindow(std::int64_t time, std::int64_t from, std::int64_t to, std::int64_t window) {
  return time > from - window && time <= to + window;
}

bool Fresh(const own::FILE_OPENED& opened, std::int64_t from, std::int64_t to) {
  return InWindow(opened.Stamp.WriteTime, from, to, opened.Window) ||
         InWindow(opened.Stamp.ChangeTime, from, to, opened.Window);
}

// By our clock, once no time of the stamp lies within a window of it.
std::int64_t SettledAfter(const own::FILE_OPENED& opened, std::int64_t end) {
  std::int64_t at = end;
  for (const std::int64_t time : {opened.Stamp.WriteTime, opened.Stamp.ChangeTime})
    if (InWindow(time, end, end, opened.Window)) at = std::max(at, time + opened.Window);
  return at;
}

}  // namespace

// The open told the kind of the file system and whether writers were kept
// out; whether they still are is asked only of a stamp that cannot prove
// the state alone. A server's times say nothing against our clock, but its
// clock runs at our rate: once a window has passed since the reading, any
// write moves them.
std::optional<TDoubt> DoubtAfterReading(const TFileReader& reader, std::size_t file) {
  const TFileStreamW& stream = reader.Stream();
  const own::FILE_OPENED& opened = stream.Opened();
  const std::int64_t end = own::Files().Clock().Now;
  const bool fresh = Fresh(opened, reader.Start().Now, end);
  if (opened.WritersKeptOut && (!fresh || stream.WritersStillKeptOut())) return std::nullopt;
  if (opened.Clock == own::CLOCK_KIND::Foreign)
    return TDoubt{file, opened.Stamp, end + opened.Window};
  if (!fresh) return std::nullopt;
  return TDoubt{file, opened.Stamp, SettledAfter(opened, end)};
}

void AwaitSettled(std::span<const TDoubt> doubts) {
  std::int64_t at = INT64_MIN;
  for (const TDoubt& doubt : doubts) at = std::max(at, doubt.SettledAt);
  for (;;) {
    const own::STAMP_CLOCK clock = own::Files().Clock();
    if (clock.Now >= at) return;
    const std::int64_t left = at - clock.Now, unit = clock.UnitsPerSecond;
    own::Files().Sleep(static_cast<os::DWORD>((left * 1000 + unit - 1) / unit));
  }
}

std::vector<TDoubt> SettledDoubts(std::vector<TDoubt> doubts, std::size_t before) {
  std::erase_if(doubts, [before](const TDoubt& doubt) { return doubt.File >= before; });
  std::sort(doubts.begin(), doubts.end(),
            [](const TDoubt& a, const TDoubt& b) { return a.File < b.File; });
  AwaitSettled(doubts);
  return doubts;
}

void CheckSecondOpen(const TFileReader& reader, const TDoubt& doubt) {
  if (reader.Stream().Opened().Stamp != doubt.Stamp) reader.RaiseChanged();
}

void CheckSecondDigest(const TFileReader& reader, const TDigest& first, const TDigest& second) {
  if (second != first) reader.RaiseChanged();
}
