// The digests of many files at once in one thread: the streams of a batch
// of files side by side in the lanes of the many-message kernel for its
// size (LanesKernelFor), a lane refilled from the next file as soon as its
// stream's digest is taken.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "../platform/OsApi.h"
#include "MD5.h"

// Fills digests[i] with the digest of the file names[i], each file read
// through TFileReader (DigestOfReading's reading, one file at a time);
// foundAttributes[i] are those of the name's lookup just before (0 when it
// found nothing), handed to its open. The files whose stamps leave their
// readings in doubt are read again after the lanes, side by side. When
// files fail, raises what reading them one at a time would raise for the
// first of them in the order given; the files after it may be left
// undigested. At most one lane's worth of files is open at a time, fewer
// where descriptors run out. foundSizes, where given, are the sizes the
// lookups found: they tell whether the files fill the lanes' buffers.
// Where a lookup told the kind of a file but not its size (kSizeUntold),
// its open tells whether it is larger than kFileSizeLimit: such a file is
// no failure but left undigested, one of those returned, as the lookup
// would have marked it had it told the size.
inline constexpr std::uint32_t kSizeUntold = 0xFFFFFFFF;
std::vector<std::size_t> DigestFiles(std::span<const std::u16string> names,
                                     std::span<const os::DWORD> foundAttributes,
                                     std::span<TDigest> digests,
                                     std::span<const std::uint32_t> foundSizes = {});
