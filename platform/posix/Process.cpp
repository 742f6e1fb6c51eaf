// The process on Linux: the command line built from argv as the Windows
// shell builds one, the program's own module, its string table and its end.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "../OwnServices.h"
#include "../OsApi.h"
#include "../StringTable.h"
#include "Buffers.h"
#include "Desktop.h"
#include "Errors.h"
#include "LargePages.h"
#include "Names.h"
#include "StandardStreams.h"
#include "Usage.h"

namespace os {
namespace {

std::u16string commandLine;

// One argument as the shell writes it: quoted when it holds a space, and
// with each double quote of the name replaced by its stand-in.
std::u16string CommandLineArgument(const char* argument) {
  std::u16string wide = posix::BytesToWide(argument, std::strlen(argument));
  for (char16_t& c : wide)
    if (c == u'"') c = posix::kQuoteStandIn;
  if (wide.find(u' ') != std::u16string::npos) wide = u'"' + wide + u'"';
  return wide;
}

std::u16string BuildCommandLine(int argc, char** argv) {
  std::u16string line;
  std::size_t bytes = 0;
  for (int i = 0; i < argc; ++i) bytes += std::strlen(argv[i]) + 1;
  line.reserve(bytes);
  for (int i = 0; i < argc; ++i) {
    if (i > 0) line += u' ';
    line += CommandLineArgument(argv[i]);
  }
  return line;
}

}  // namespace


LPCWSTR GetCommandLineW() { return commandLine.c_str(); }

void ExitProcess(UINT exitCode) {
  // The selection dies with its owner, so the clipboard manager takes it over.
  if (const TDesktopModule* desktop = posix::DesktopIfOpen()) desktop->StoreClipboard();
  std::fflush(nullptr);
  std::exit(static_cast<int>(exitCode));
}

void Sleep(DWORD milliseconds) {
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}


SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* buffer,
                    SIZE_T length) {
  Dl_info info{};
  if (length < sizeof *buffer || dladdr(address, &info) == 0) return 0;
  *buffer = MEMORY_BASIC_INFORMATION{};
  buffer->BaseAddress = const_cast<LPVOID>(address);
  buffer->AllocationBase = info.dli_fbase;
  return sizeof *buffer;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  if (fileName == nullptr || size == 0) return 0;
  std::string path;
  Dl_info info{};
  if (module != nullptr && dladdr(module, &info) != 0 && info.dli_fbase == module &&
      info.dli_fname != nullptr && info.dli_fname[0] != '\0') {
    path = info.dli_fname;
  } else {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0) return 0;
    path.assign(buffer, static_cast<std::size_t>(length));
  }
  return static_cast<DWORD>(posix::CopyToBuffer(path, fileName, size));
}

int LoadStringA(HINSTANCE /*instance*/, UINT id, LPSTR buffer, int bufferMax) {
  const char* text = nullptr;
  if (id == IDS_APPLICATION_ERROR) text = STR_APPLICATION_ERROR;
  if (id == IDS_EXCEPTION_PATTERN) text = STR_EXCEPTION_PATTERN;
  if (text == nullptr || bufferMax <= 0) return 0;
  return static_cast<int>(
      posix::CopyToBuffer(text, buffer, static_cast<std::size_t>(bufferMax)));
}

}  // namespace os

// The program's own services (OwnServices.h).
namespace own {
using namespace os;

void StartPlatform(int argc, char** argv) {
  posix::OpenStandardStreams();
  posix::AnswerUsageOption(argc, argv);
  posix::PrepareHeap(argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
  commandLine = BuildCommandLine(argc, argv);
}

HINSTANCE ProgramInstance() { return nullptr; }

}  // namespace own
