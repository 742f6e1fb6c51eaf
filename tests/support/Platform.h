// The platform the tests run on, as the standard library knows it, not as
// the code under test says: its path separator, and whether it is Windows.
#pragma once

#include <filesystem>

inline constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
inline constexpr bool kOnWindows = kSeparator == '\\';
