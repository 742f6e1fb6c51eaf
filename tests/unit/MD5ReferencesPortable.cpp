// The references of a build without libcrypto: the portable kernel alone.
#include "MD5References.h"

namespace {

constexpr TMd5Reference kReferences[] = {{"portable", PortableHex}};

}  // namespace

std::span<const TMd5Reference> Md5References() { return kReferences; }
