// A small stand-in for the Google Benchmark suite where that library is not
// built (the Windows program under Wine): the same DigestUpdate workloads,
// each contestant timed in turn within every round, medians printed as
// "median NAME SIZE MB/s" lines, the many-message kernels' the sum over
// their lanes. --quick runs it for a token moment; --in-use names the
// kernels the chooser takes on this CPU, as the program would, and times
// nothing; --choices names the kernel each batch size from 1 to 200 goes to
// on each kind of CPU and build that the table has speeds for, as runs of
// sizes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Contestants.h"
#include "Workloads.h"
#include "digest/MD5Kernels.h"

namespace {

using TClock = std::chrono::steady_clock;

void RunKernel(const void* owner, const std::uint8_t* input, std::size_t size,
               std::size_t iterations) {
  UseDigestKernel(*static_cast<const TDigestKernelInfo*>(owner));
  TDigestContext context;
  DigestInit(context);
  for (std::size_t i = 0; i < iterations; ++i)
    DigestUpdate(context, input, static_cast<std::uint32_t>(size));
  KeepState(context);
}

void RunLanesKernel(const void* owner, const std::uint8_t* input, std::size_t size,
                    std::size_t iterations) {
  RunLanes(*static_cast<const TLanesKernelInfo*>(owner), input, size, iterations);
}

// The one-lane kernel is the single-stream one, already timed.
std::vector<TContestant> Contestants() {
  std::vector<TContestant> all = OpenSslContestants();
  for (const TDigestKernelInfo& kernel : DigestKernels())
    if (kernel.Supported()) all.push_back({kernel.Name, RunKernel, &kernel});
  for (const TLanesKernelInfo& kernel : LanesKernels())
    if (kernel.Supported() && kernel.Lanes > 1)
      all.push_back({kernel.Name, RunLanesKernel, &kernel, kernel.Lanes});
  return all;
}

double Seconds(const TContestant& who, const std::vector<std::uint8_t>& input,
               std::size_t iterations) {
  const TClock::time_point start = TClock::now();
  who.Run(who.Owner, input.data(), input.size(), iterations);
  return std::chrono::duration<double>(TClock::now() - start).count();
}

// Enough iterations for one sample to last about `target` seconds.
std::size_t Calibrate(const TContestant& who, const std::vector<std::uint8_t>& input,
                      double target) {
  std::size_t iterations = 1;
  while (Seconds(who, input, iterations) < target / 8) iterations *= 2;
  const double once = Seconds(who, input, iterations) / static_cast<double>(iterations);
  return std::max<std::size_t>(1, static_cast<std::size_t>(target / once));
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void TimeSize(const std::vector<TContestant>& all, std::size_t size, int rounds,
              double target) {
  const std::vector<std::uint8_t> input = BenchInput(size);
  std::vector<std::size_t> iterations;
  for (const TContestant& who : all) iterations.push_back(Calibrate(who, input, target));
  std::vector<std::vector<double>> rates(all.size());
  for (int round = 0; round < rounds; ++round)
    for (std::size_t k = 0; k < all.size(); ++k) {
      // Each round starts with another contestant, so none always goes first.
      const std::size_t i = (k + static_cast<std::size_t>(round)) % all.size();
      const double bytes = static_cast<double>(iterations[i] * size * all[i].Streams);
      rates[i].push_back(bytes / Seconds(all[i], input, iterations[i]));
    }
  for (std::size_t i = 0; i < all.size(); ++i)
    std::printf("median %s %zu %.1f\n", all[i].Name.c_str(), size, Median(rates[i]) / 1e6);
}

// "kind K, N-bit: 1 single; 2 scalarx2; ...; 65-200 avx512x48" for every
// column, up to kMostShown files.
constexpr std::size_t kMostShown = 200;
void PrintChoices() {
  const std::span<const TLanesKernelInfo> table = LanesKernels();
  const auto all = [](const TLanesKernelInfo&) { return true; };
  for (std::size_t kind = 0; kind < kCpuKinds; ++kind)
    for (const bool bits64 : {true, false}) {
      const TSpeedColumn column{kind, bits64};
      std::size_t widest = 0;
      while (widest < table.size() &&
             (bits64 ? table[widest].Speed[kind].Bits64 : table[widest].Speed[kind].Bits32) == 0)
        ++widest;
      if (widest == table.size()) continue;
      std::printf("kind %zu, %d-bit:", kind, bits64 ? 64 : 32);
      const std::span<const TLanesKernelInfo> runs = table.subspan(widest);
      std::size_t first = 1;
      for (std::size_t n = 1; n <= kMostShown + 1; ++n) {
        const char* name = LanesKernelAmong(n, runs, column, all).Name;
        if (n <= kMostShown && name == LanesKernelAmong(first, runs, column, all).Name) continue;
        const char* was = LanesKernelAmong(first, runs, column, all).Name;
        if (n > kMostShown) std::printf(" %zu-%zu %s\n", first, kMostShown, was);
        else if (n - 1 == first) std::printf(" %zu %s;", first, was);
        else std::printf(" %zu-%zu %s;", first, n - 1, was);
        first = n;
      }
    }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--in-use") == 0) {
    std::printf("%s %s %zu\n", DigestKernel().Name, LanesKernel().Name, LanesKernel().Lanes);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--choices") == 0) {
    PrintChoices();
    return 0;
  }
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const std::vector<TContestant> all = Contestants();
  for (const std::size_t size : kInputSizes)
    TimeSize(all, size, quick ? 1 : 15, quick ? 0.001 : 0.05);
  return 0;
}
