// The digest of one named file, taken only as one state it really had: the
// one-file path, which the lanes' digests of many files agree with.
#pragma once

#include <string>

#include "MD5.h"

// Raises what TFileReader raises, and EFReadError when a second reading
// of a file its stamp left in doubt finds it changed.
TDigest DigestOfFile(std::u16string fileName);
