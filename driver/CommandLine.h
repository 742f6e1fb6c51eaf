// The command-line scanner: quotes toggle and vanish, spaces outside quotes
// separate, tabs do not, and two spaces in a row make an empty argument,
// which names no file.
#pragma once

#include <string>
#include <vector>

// Arguments 0 to last of the command line (argument 0 is the program's own
// path), scanned in one pass; fewer when the line holds fewer.
std::vector<std::u16string> SplitCommandLineW(const std::u16string& line,
                                              std::size_t last);

// Every non-empty argument after the program's own path, in order. An empty
// one is skipped, not the end of the list: the shell writes two spaces after
// a shortcut's target when the shortcut has no arguments of its own.
std::vector<std::u16string> SplitFilesW(const std::u16string& line);

// The k-th argument of the process's command line, empty if there is none.
std::u16string CommandArgW(std::size_t k);

// The files named on the process's command line (SplitFilesW).
std::vector<std::u16string> CommandFilesW();
