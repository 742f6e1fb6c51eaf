// The one-state rule: a file's digest is taken only as one state the file
// really had.
//
// A reading sees one state when the file's stamp after its last read is the
// one it had at the open, and nothing could have written to the file in
// between and left the stamp so: writers were kept out, or the stamp's times
// lie far enough from the reading, by the clock that stamps the file, that a
// write during it would have moved them. Otherwise the reading is in doubt.
// Once a write would show in the stamp, the file is read again, and the
// first digest is taken only when the second reading finds the same stamp
// and the same digest: no write during that reading can keep the stamp.
// The lanes take their readings through here, their second readings side
// by side too, and so does the tests' reference of one file at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "FileReader.h"

// A reading whose unchanged stamp alone does not prove one state.
struct TDoubt {
  std::size_t File;        // the file's place in the order given
  own::FILE_STAMP Stamp;   // the stamp both readings must find
  std::int64_t SettledAt;  // by the stamp clock: from then on a write moves the stamp
};

// After the last read of reader, file's reading, which found the stamp
// unchanged: the doubt it leaves, or none when it proves one state alone.
std::optional<TDoubt> DoubtAfterReading(const TFileReader& reader, std::size_t file);

// Waits, once for all of them, until a write to any of the files would
// show in its stamp.
void AwaitSettled(std::span<const TDoubt> doubts);

// The doubts of the files before the one at before (an earlier failure
// stands), in the order of the names, once all are settled: each file is
// then read again, looked up afresh by name, and its first digest taken
// only where the second reading passes both checks below.
std::vector<TDoubt> SettledDoubts(std::vector<TDoubt> doubts, std::size_t before);
// After the second reading's open: raises EFReadError where it found
// another stamp than the first reading had.
void CheckSecondOpen(const TFileReader& reader, const TDoubt& doubt);
// After the second reading's last read: raises EFReadError where it gave
// another digest than the first.
void CheckSecondDigest(const TFileReader& reader, const TDigest& first, const TDigest& second);
