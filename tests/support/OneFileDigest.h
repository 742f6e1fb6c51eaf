// The tests' reference digest of one named file: the file read alone, from
// its start, through TFileReader, and taken only as one state it really
// had. The program itself digests its files through the lanes
// (digest/LaneManager.h), whose digests must agree with this one.
#pragma once

#include <optional>
#include <string>

#include "digest/FileReader.h"
#include "digest/MD5.h"
#include "digest/OneState.h"

// Raises what TFileReader raises, and EFReadError when a second reading
// of a file its stamp left in doubt finds it changed. The first reader is
// closed before the second reading waits.
inline TDigest DigestOfFile(std::u16string fileName) {
  TDigest digest{};
  std::optional<TDoubt> doubt;
  {
    TFileReader reader(fileName);
    digest = DigestOfReading(reader);
    doubt = DoubtAfterReading(reader, 0);
  }
  if (!doubt) return digest;
  // The second reading looks the file up afresh, by name.
  for (const TDoubt& settled : SettledDoubts({*doubt}, 1)) {
    TFileReader reader(fileName);
    CheckSecondOpen(reader, settled);
    CheckSecondDigest(reader, digest, DigestOfReading(reader));
  }
  return digest;
}
