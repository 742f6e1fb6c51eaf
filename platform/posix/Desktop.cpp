// Loads the GTK module from a fixed place beside the running program (the
// same directory in the build tree, lib/sumvane when installed), never from
// a search path, so that no other library can stand in for it.
#include "Desktop.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace os::posix {
namespace {

bool tried = false;
const TDesktopModule* openModule = nullptr;

bool DisplayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::string ProgramDirectory() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
  const std::string path(buffer, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

void* LoadModule() {
  const std::string directory = ProgramDirectory();
  if (directory.empty()) return nullptr;
  for (const char* place : {"", "../lib/sumvane/"}) {
    const std::string path = directory + place + SUMVANE_DESKTOP_MODULE;
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  }
  return nullptr;
}

const TDesktopModule* OpenDesktop() {
  if (!DisplayNamed()) return nullptr;
  void* handle = LoadModule();
  if (handle == nullptr) return nullptr;
  void* symbol = dlsym(handle, kDesktopModuleSymbol);
  if (symbol == nullptr) return nullptr;
  using TEntry = const TDesktopModule* (*)();
  TEntry entry = nullptr;
  std::memcpy(&entry, &symbol, sizeof entry);
  const TDesktopModule* module = entry();
  // GTK cannot be unloaded cleanly, so a module that found no display
  // stays loaded, unused.
  return module != nullptr && module->Open() ? module : nullptr;
}

}  // namespace

const TDesktopModule* Desktop() {
  if (!tried) {
    tried = true;
    openModule = OpenDesktop();
  }
  return openModule;
}

const TDesktopModule* DesktopIfOpen() { return openModule; }

}  // namespace os::posix
