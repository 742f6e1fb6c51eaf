// The words that start the built program: the emulator of a cross build,
// if any, then the program itself.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> ProgramCommand() {
  std::vector<std::string> command = {SUMVANE_LAUNCHER};
  command.emplace_back(SUMVANE_PROGRAM);
  return command;
}
