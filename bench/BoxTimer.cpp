// Times the Windows program as a user waits for it: from its start to its
// result box on the screen, which is then closed with OK. Runs
//   box_timer RUNS PROGRAM FILE...
// in the current folder, after two runs that are not counted, and prints
// "median box N files MS ms" over the RUNS runs. A run that shows no box or
// ends with a failure code ends the timer with code 1.
#include "../tests/e2e/win32/BoxSearch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr double kBoxTimeoutMs = 120000;
constexpr int kUncountedRuns = 2;

double Now() {
  static LARGE_INTEGER frequency{};
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The visible box of the process; null when it ended first or the time is up.
HWND WaitForBox(const PROCESS_INFORMATION& process, double start) {
  while (Now() - start < kBoxTimeoutMs) {
    if (const HWND box = e2e::win32::FindBoxOf(process.dwProcessId)) return box;
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

// The milliseconds from the start to the box, or a negative number when the
// run failed.
double TimeRun(const std::wstring& commandLine) {
  std::wstring line = commandLine;  // CreateProcessW may write to it
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const double start = Now();
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process) == FALSE)
    return -1;
  const HWND box = WaitForBox(process, start);
  const double shown = Now() - start;
  if (box != nullptr)
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  else
    TerminateProcess(process.hProcess, 1);
  DWORD exitCode = 1;
  if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0 ||
      GetExitCodeProcess(process.hProcess, &exitCode) == FALSE)
    exitCode = 1;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return box != nullptr && exitCode == 0 ? shown : -1;
}

// The names the bench gives hold no quotes and end in no backslash, so
// quoting each whole is enough.
std::wstring CommandLine(int count, wchar_t** words) {
  std::wstring line;
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += L' ';
    line += L'"';
    line += words[i];
    line += L'"';
  }
  return line;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const long runs = argc >= 4 ? std::wcstol(argv[1], nullptr, 10) : 0;
  if (runs <= 0) {
    std::fputs("usage: box_timer RUNS PROGRAM FILE...\n", stderr);
    return 2;
  }
  const std::wstring line = CommandLine(argc - 2, argv + 2);
  std::vector<double> times;
  for (long run = 0; run < runs + kUncountedRuns; ++run) {
    const double time = TimeRun(line);
    if (time < 0) {
      std::fputs("box_timer: the program showed no box or failed\n", stderr);
      return 1;
    }
    if (run >= kUncountedRuns) times.push_back(time);
  }
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  const double median = n % 2 != 0 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  std::printf("median box %d files %.1f ms\n", argc - 3, median);
  return 0;
}
