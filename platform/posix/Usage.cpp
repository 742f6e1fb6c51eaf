// --help and --version, answered before anything else starts: no box, no
// display, nothing digested. Only the sole argument counts, so a file manager,
// which always passes full paths, never reaches them, and a file of that name
// is still reached as ./--help.
#include "Usage.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "StandardStreams.h"

namespace os::posix {
namespace {

constexpr char kUsage[] =
    "Usage: sumvane [FILE]...\n"
    "  or:  sumvane --help | --version\n"
    "Compute, show and compare the MD5 digests of the files, each of at most\n"
    "50 MiB, sorted in one message box. When all agree, the digest goes to\n"
    "the clipboard. Without a file, a box tells what the program does.\n"
    "\n"
    "Where a display opens, the boxes are GTK dialogs; otherwise the result\n"
    "is written to standard output and a failure to standard error.\n"
    "Exit status: 0, or 1 after a failure.\n"
    "\n"
    "Options count only as the sole argument; name a file called --help as\n"
    "./--help.\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Report problems to Vornhal <vornhal@sumvane.org>.\n";

constexpr char kVersion[] =
    "sumvane " SUMVANE_VERSION "\n"
    "Copyright 2026 Vornhal\n"
    "Licensed under the MIT License.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Text that cannot be written ends the process as a box's does.
[[noreturn]] void WriteAndExit(const char* text) {
  WriteStandardStream(STDOUT_FILENO, text);
  std::exit(EXIT_SUCCESS);
}

}  // namespace

void AnswerUsageOption(int argc, char** argv) {
  if (argc != 2) return;
  if (std::strcmp(argv[1], "--help") == 0) WriteAndExit(kUsage);
  if (std::strcmp(argv[1], "--version") == 0) WriteAndExit(kVersion);
}

}  // namespace os::posix
