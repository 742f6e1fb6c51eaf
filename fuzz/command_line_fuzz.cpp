// The command-line scanner on any UTF-16 text and any argument number: it
// must agree with a split written here, in another way, from the rules:
// quotes toggle and vanish, spaces outside quotes separate, nothing else
// (not even a tab) does; and the files it gives are the non-empty arguments.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/CommandLine.h"

namespace {

// Cuts the line at every space that has an even number of quotes before
// it, then drops the quotes from each piece.
std::vector<std::u16string> ReferenceSplit(const std::u16string& line) {
  std::vector<std::size_t> cuts;
  std::size_t quotesBefore = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == u'"') ++quotesBefore;
    if (line[i] == u' ' && quotesBefore % 2 == 0) cuts.push_back(i);
  }
  cuts.push_back(line.size());
  std::vector<std::u16string> arguments;
  std::size_t start = 0;
  for (const std::size_t cut : cuts) {
    std::u16string piece = line.substr(start, cut - start);
    std::erase(piece, u'"');
    arguments.push_back(std::move(piece));
    start = cut + 1;
  }
  return arguments;
}

std::u16string Utf16Text(FuzzedDataProvider& input) {
  const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    text += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // Small numbers matter most, but the largest must work too.
  const std::size_t last = input.ConsumeBool()
                               ? input.ConsumeIntegral<std::size_t>()
                               : input.ConsumeIntegralInRange<std::size_t>(0, 40);
  const std::u16string line = Utf16Text(input);

  std::vector<std::u16string> expected = ReferenceSplit(line);
  // The files are the non-empty arguments after the program's own.
  std::vector<std::u16string> files(expected.begin() + 1, expected.end());
  std::erase(files, std::u16string());
  if (SplitFilesW(line) != files) std::abort();
  if (expected.size() > last + 1 && last + 1 != 0) expected.resize(last + 1);
  if (SplitCommandLineW(line, last) != expected) std::abort();
  return 0;
}
