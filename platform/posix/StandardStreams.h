// The standard streams of the process. A stream that is closed at start is
// given /dev/null, so that no descriptor opened later (the display
// connection above all) takes its number and receives what is meant for
// that stream; the terminal form still knows it was closed and says so.
// And the one way text is written to them.
#pragma once

#include <string>

namespace os::posix {

// Fills the closed ones of descriptors 0, 1 and 2, and lets a write to a
// closed pipe fail with EPIPE instead of killing the process.
void OpenStandardStreams();

// Whether descriptor fd (0, 1 or 2) was closed when the process started.
bool WasClosedAtStart(int fd);

// Writes all of the text to descriptor fd (standard output or error),
// waiting while a non-blocking one is full. Text that cannot be written
// must not pass for text that was: the process then says so in one line on
// standard error, where it still can, and ends with exit code 1.
void WriteStandardStream(int fd, const std::string& text);

}  // namespace os::posix
