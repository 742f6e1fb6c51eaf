// The process on Windows: the system's command line, the program's own
// module and string table, and its end.
#include "../OwnServices.h"
#include "Win32.h"

namespace os {


LPCWSTR GetCommandLineW() { return reinterpret_cast<LPCWSTR>(::GetCommandLineW()); }

void ExitProcess(UINT exitCode) { ::ExitProcess(exitCode); }

void Sleep(DWORD milliseconds) { ::Sleep(milliseconds); }


SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* buffer, SIZE_T length) {
  ::MEMORY_BASIC_INFORMATION info{};
  if (buffer == nullptr || length < sizeof *buffer ||
      ::VirtualQuery(address, &info, sizeof info) == 0)
    return 0;
  buffer->BaseAddress = info.BaseAddress;
  buffer->AllocationBase = info.AllocationBase;
  buffer->AllocationProtect = info.AllocationProtect;
  buffer->RegionSize = info.RegionSize;
  buffer->State = info.State;
  buffer->Protect = info.Protect;
  buffer->Type = info.Type;
  return sizeof *buffer;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  return ::GetModuleFileNameA(static_cast<::HMODULE>(module), fileName, size);
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
  return ::LoadStringA(static_cast<::HINSTANCE>(instance), id, buffer, bufferMax);
}

}  // namespace os

// The program's own services (OwnServices.h).
namespace own {

// The system keeps the command line itself; argv adds nothing to it.
void StartPlatform(int /*argc*/, char** /*argv*/) {}

os::HINSTANCE ProgramInstance() { return ::GetModuleHandleW(nullptr); }

// Large pages need a privilege no user is given by default: small ones.
TBuffers AllocateBuffers(std::size_t bytes, bool /*filled*/) {
  void* start = ::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  return {start, start != nullptr ? bytes : 0};
}

void FreeBuffers(TBuffers buffers) {
  if (buffers.Start != nullptr) ::VirtualFree(buffers.Start, 0, MEM_RELEASE);
}

}  // namespace own
