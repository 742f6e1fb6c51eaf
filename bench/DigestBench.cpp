// DigestUpdate throughput of every kernel this CPU supports, and the summed
// throughput of the many-message kernels, beside OpenSSL's MD5 in the same
// process, repetitions interleaved at random, medians reported with each
// kernel's ratio to OpenSSL.
#include <openssl/md5.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Workloads.h"
#include "digest/MD5Kernels.h"

namespace {

void BenchKernel(benchmark::State& state, const TDigestKernelInfo* kernel, std::size_t size) {
  UseDigestKernel(*kernel);
  const std::vector<std::uint8_t> input = BenchInput(size);
  TDigestContext context;
  DigestInit(context);
  for (auto _ : state) {
    DigestUpdate(context, input.data(), static_cast<std::uint32_t>(size));
    KeepState(context);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

// A run of `size` bytes in every lane per iteration, counted over all lanes.
void BenchLanes(benchmark::State& state, const TLanesKernelInfo* kernel, std::size_t size) {
  const std::vector<std::uint8_t> input = BenchInput(size);
  for (auto _ : state) RunLanes(*kernel, input.data(), size, 1);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size * kernel->Lanes));
}

// The low-level calls reach the assembly block function directly; EVP would
// add a dispatch per call and flatter us on small inputs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void BenchOpenSsl(benchmark::State& state, std::size_t size) {
  const std::vector<std::uint8_t> input = BenchInput(size);
  MD5_CTX context;
  MD5_Init(&context);
  for (auto _ : state) {
    MD5_Update(&context, input.data(), size);
    benchmark::DoNotOptimize(context);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
#pragma GCC diagnostic pop

// The many-message kernels run as "Lanes/<kernel>/<size>".
std::string Name(const char* who, std::size_t size, const char* what = "DigestUpdate") {
  return std::string(what) + "/" + who + "/" + std::to_string(size);
}

std::vector<const TDigestKernelInfo*> SupportedKernels() {
  std::vector<const TDigestKernelInfo*> kernels;
  for (const TDigestKernelInfo& kernel : DigestKernels())
    if (kernel.Supported()) kernels.push_back(&kernel);
  return kernels;
}

// The one-lane kernel is the single-stream one, measured already.
std::vector<const TLanesKernelInfo*> SupportedLanesKernels() {
  std::vector<const TLanesKernelInfo*> kernels;
  for (const TLanesKernelInfo& kernel : LanesKernels())
    if (kernel.Supported() && kernel.Lanes > 1) kernels.push_back(&kernel);
  return kernels;
}

void RegisterAll() {
  for (const std::size_t size : kInputSizes) {
    benchmark::RegisterBenchmark(Name("openssl", size).c_str(), BenchOpenSsl, size);
    for (const TDigestKernelInfo* kernel : SupportedKernels())
      benchmark::RegisterBenchmark(Name(kernel->Name, size).c_str(), BenchKernel, kernel, size);
    for (const TLanesKernelInfo* kernel : SupportedLanesKernels())
      benchmark::RegisterBenchmark(Name(kernel->Name, size, "Lanes").c_str(), BenchLanes, kernel,
                                   size);
  }
}

// The console report, followed by a table of the medians' ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto rate = run.counters.find("bytes_per_second");
      if (run.aggregate_name == "median" && rate != run.counters.end())
        FMedians[run.run_name.function_name] = rate->second.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nDigestUpdate, median MB/s and ratio to OpenSSL\n");
    for (const std::size_t size : kInputSizes) {
      const double openssl = Median("openssl", size);
      if (openssl <= 0) continue;
      std::printf("%8zu B  openssl %8.1f", size, openssl / 1e6);
      for (const TDigestKernelInfo* kernel : SupportedKernels())
        Print(Median(kernel->Name, size), kernel->Name, openssl);
      std::printf("\n");
    }
    std::printf("\nMany messages at once, median MB/s summed over the lanes and ratio to OpenSSL\n");
    for (const std::size_t size : kInputSizes) {
      const double openssl = Median("openssl", size);
      if (openssl <= 0) continue;
      std::printf("%8zu B ", size);
      for (const TLanesKernelInfo* kernel : SupportedLanesKernels())
        Print(Median(kernel->Name, size, "Lanes"), kernel->Name, openssl);
      std::printf("\n");
    }
  }

 private:
  static void Print(double rate, const char* who, double openssl) {
    if (rate > 0) std::printf("  %s %8.1f (%.3fx)", who, rate / 1e6, rate / openssl);
  }

  double Median(const char* who, std::size_t size, const char* what = "DigestUpdate") const {
    const auto found = FMedians.find(Name(who, size, what));
    return found == FMedians.end() ? 0 : found->second;
  }

  std::map<std::string, double> FMedians;
};

}  // namespace

// Defaults that make the medians meaningful; any given flag overrides them.
int main(int argc, char** argv) {
  std::vector<char*> args = {argv[0]};
  char repetitions[] = "--benchmark_repetitions=25";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  char minTime[] = "--benchmark_min_time=0.05";
  args.insert(args.end(), {repetitions, interleave, aggregates, minTime});
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
  RegisterAll();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
