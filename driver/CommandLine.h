// The command-line scanner: quotes toggle and vanish, spaces outside quotes
// separate, tabs do not, and two spaces in a row make an empty argument.
#pragma once

#include <string>
#include <vector>

// Arguments 0 to last of the command line (argument 0 is the program's own
// path), scanned in one pass; fewer when the line holds fewer.
std::vector<std::u16string> SplitCommandLineW(const std::u16string& line,
                                              std::size_t last);

// The k-th argument of the process's command line, empty if there is none.
std::u16string CommandArgW(std::size_t k);

// Every argument from the first up to, not including, the first empty one.
std::vector<std::u16string> CommandFilesW();
