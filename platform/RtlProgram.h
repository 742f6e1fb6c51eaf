// The process frame of the run-time library: starts the platform, runs the
// program's body, and turns a failure that escapes it into the report of an
// unhandled failure.
#pragma once

#include <cstdint>
#include <string>

namespace rtl {

// Runs body and ends the process with its exit code, or with code 1 after
// showing the report of a failure that escaped it. Never returns.
[[noreturn]] void RunProgram(int argc, char** argv, int (*body)());

// The text of the unhandled-failure box, already cut to its limit.
std::string UnhandledFailureText(const std::string& className,
                                 const std::string& moduleName,
                                 std::uint32_t offset,
                                 const std::string& message);

// The system's text for an error code as a failure's message gives it:
// without its trailing blanks, controls and periods.
std::string SystemReason(std::uint32_t code);

// A path as a failure's message names it, escaped as names are shown
// (ShownName) and cut in its middle (MiddleCut) when the report of that
// failure could not show it whole: so that the report, cut to its limit,
// still shows the path's end and `rest`, the message's other text, after it.
std::string ReportedPath(const std::string& path, const std::string& rest);

}  // namespace rtl
