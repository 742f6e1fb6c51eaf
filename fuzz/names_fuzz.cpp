// Linux names on any bytes: every byte string without NUL goes to UTF-16
// and back unchanged, and survives the trip through the command line the
// program builds from its arguments.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/CommandLine.h"
#include "platform/OsApi.h"
#include "platform/posix/Names.h"

namespace {

// The input's pieces between NUL bytes, each one a name.
std::vector<std::string> Names(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> names(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      names.emplace_back();
    else
      names.back() += static_cast<char>(data[i]);
  }
  return names;
}

void CheckRoundTrip(const std::string& name) {
  const std::u16string wide = os::posix::BytesToWide(name.data(), name.size());
  // A NUL would cut the name short wherever it is passed as a C string.
  if (wide.find(u'\0') != std::u16string::npos) std::abort();
  if (os::posix::WideToBytes(wide.data(), wide.size()) != name) std::abort();
}

// The arguments as the program takes them from its own command line.
void CheckCommandLine(const std::vector<std::string>& names) {
  // A sole --help or --version answers and ends the process.
  if (names.size() == 1 && (names[0] == "--help" || names[0] == "--version")) return;
  std::vector<char*> argv{const_cast<char*>("sumvane")};
  for (const std::string& name : names) argv.push_back(const_cast<char*>(name.c_str()));
  argv.push_back(nullptr);
  os::StartPlatform(static_cast<int>(names.size() + 1), argv.data());
  for (std::size_t k = 0; k < names.size(); ++k)
    if (os::posix::WideToBytes(CommandArgW(k + 1).c_str()) != names[k]) std::abort();
  if (!CommandArgW(names.size() + 1).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> names = Names(data, size);
  for (const std::string& name : names) CheckRoundTrip(name);
  if (names.size() <= 64) CheckCommandLine(names);
  return 0;
}
