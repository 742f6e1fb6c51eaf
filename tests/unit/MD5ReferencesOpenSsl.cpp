// The references of a build with libcrypto: the portable kernel, and
// OpenSSL's MD5.
#include "MD5References.h"
#include "support/OpenSslMd5.h"

namespace {

constexpr TMd5Reference kReferences[] = {{"portable", PortableHex}, {"openssl", OpenSslHex}};

}  // namespace

std::span<const TMd5Reference> Md5References() { return kReferences; }
