#include "OwnServices.h"
#include "RtlProgram.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <typeinfo>

#include "FileNames.h"
#include "OsApi.h"
#include "RtlExceptions.h"
#include "RtlStrings.h"
#include "StringTable.h"

namespace rtl {
namespace {

// In characters: a cut never splits one.
constexpr std::size_t kReportLimit = 1023;
// Room the report keeps for the failure's class name, which a path's
// message does not know: the program's own names take 11.
constexpr std::size_t kClassNameRoom = 32;

std::string LoadString(os::UINT id, const char* fallback) {
  char buffer[256];
  const int length = os::LoadStringA(own::ProgramInstance(), id, buffer,
                                     static_cast<int>(sizeof buffer));
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length))
                    : std::string(fallback);
}

struct TFailurePlace {
  std::string ModuleName;
  std::uint32_t Offset = 0;
};

// The module holding the raising code, and the code's offset from its load
// address; an unknown address counts as the program's own start.
TFailurePlace LocateFailure(const void* address) {
  os::MEMORY_BASIC_INFORMATION info{};
  os::HMODULE module = nullptr;
  TFailurePlace place;
  if (address != nullptr &&
      os::VirtualQuery(address, &info, sizeof info) == sizeof info) {
    module = info.AllocationBase;
    place.Offset = static_cast<std::uint32_t>(
        reinterpret_cast<std::uintptr_t>(address) -
        reinterpret_cast<std::uintptr_t>(module));
  }
  char path[4096];
  const os::DWORD length = os::GetModuleFileNameA(module, path, sizeof path);
  place.ModuleName = os::ExtractFileName(std::string(path, length < sizeof path ? length : 0));
  return place;
}

std::string DemangledName(const std::type_info* type) {
  if (type == nullptr) return "Exception";
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : type->name();
}

[[noreturn]] void ReportFailure(const std::string& className,
                                const std::string& message,
                                const void* address) {
  const TFailurePlace place = LocateFailure(address);
  const std::string text =
      UnhandledFailureText(className, place.ModuleName, place.Offset, message);
  const std::string caption =
      LoadString(IDS_APPLICATION_ERROR, STR_APPLICATION_ERROR);
  os::MessageBoxA(nullptr, text.c_str(), caption.c_str(),
                  os::MB_TASKMODAL | os::MB_ICONERROR);
  os::ExitProcess(1);
}

// Reports the failure in flight. Failures of other libraries get a class
// name of their own kind, and no place, as their raise address is unknown.
[[noreturn]] void ReportCurrentFailure() {
  try {
    throw;
  } catch (const Exception& failure) {
    ReportFailure(failure.ClassName(), failure.Message(), failure.RaiseAddress());
  } catch (const std::bad_alloc&) {
    ReportFailure("EOutOfMemory", "Out of memory", nullptr);
  } catch (const std::exception& failure) {
    ReportFailure(DemangledName(&typeid(failure)), failure.what(), nullptr);
  } catch (...) {
    ReportFailure(DemangledName(abi::__cxa_current_exception_type()), "", nullptr);
  }
}

}  // namespace

std::string UnhandledFailureText(const std::string& className,
                                 const std::string& moduleName,
                                 std::uint32_t offset,
                                 const std::string& message) {
  const bool needsPeriod = !message.empty() && message.back() != '.';
  const std::string text =
      Format(LoadString(IDS_EXCEPTION_PATTERN, STR_EXCEPTION_PATTERN),
             {className, moduleName, IntToHex(offset, 8), message,
              needsPeriod ? "." : ""});
  return LeftCharacters(text, kReportLimit);
}

std::string ReportedPath(const std::string& path, const std::string& rest) {
  const std::string others = UnhandledFailureText(std::string(kClassNameRoom, 'E'),
                                                  LocateFailure(nullptr).ModuleName, 0, rest);
  const std::size_t othersLength = CharacterCount(others);
  const std::size_t room = othersLength < kReportLimit ? kReportLimit - othersLength : 0;
  // Cut before escaping, so that no escape is split; an escape is longer
  // than its character, so the cut shrinks by the share the escaped path
  // is too long until it fits.
  std::string shown = ShownName(path);
  for (std::size_t kept = room; CharacterCount(shown) > room;) {
    shown = ShownName(MiddleCut(path, kept));
    const std::size_t length = CharacterCount(shown);
    if (length > room) kept = std::min(kept - 1, kept * room / length);
  }
  return shown;
}

std::string SystemReason(std::uint32_t code) {
  char buffer[256];
  os::DWORD length = os::FormatMessageA(
      os::FORMAT_MESSAGE_FROM_SYSTEM | os::FORMAT_MESSAGE_IGNORE_INSERTS |
          os::FORMAT_MESSAGE_ARGUMENT_ARRAY,
      nullptr, code, 0, buffer, sizeof buffer, nullptr);
  if (length >= sizeof buffer) length = 0;
  while (length > 0 && (static_cast<unsigned char>(buffer[length - 1]) <= 0x20 ||
                        buffer[length - 1] == '.'))
    --length;
  return std::string(buffer, length);
}

void RunProgram(int argc, char** argv, int (*body)()) {
  int exitCode = 0;
  try {
    own::StartPlatform(argc, argv);
    exitCode = body();
  } catch (...) {
    // The body's scopes have all unwound by now, so its clean-ups ran.
    ReportCurrentFailure();
  }
  os::ExitProcess(static_cast<os::UINT>(exitCode));
}

}  // namespace rtl
