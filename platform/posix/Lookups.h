// Lookups of names by stat, with the one pattern the shell may hand over
// ('*' any run, '?' any one byte, in the last component only).
#pragma once

#include <string>

namespace os::posix {

bool HasWildcard(const std::string& name);

}  // namespace os::posix
