// The two options a terminal user expects of a Linux program.
#pragma once

namespace os::posix {

// With --help or --version as the sole argument, writes the usage or the
// version to standard output and ends the process; otherwise returns, and
// every argument stays a path.
void AnswerUsageOption(int argc, char** argv);

}  // namespace os::posix
