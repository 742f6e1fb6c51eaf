// Loads the GTK module from a fixed place beside the running program (the
// same directory in the build tree, lib/sumvane when installed), never from
// a search path, so that no other library can stand in for it; and first
// makes sure that the display answers at all, as a display library waits
// for ever on one that does not.
#include "Desktop.h"

#include <dirent.h>
#include <dlfcn.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace os::posix {
namespace {

bool tried = false;
const TDesktopModule* openModule = nullptr;

bool DisplayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// How long a display may take to answer its first request before the run
// takes the terminal form; a live one answers within milliseconds.
constexpr auto kHandshakeTime = std::chrono::seconds(3);
using TClock = std::chrono::steady_clock;

enum class TAnswer { kAnswers, kAbsent, kSilent };

class TSocket {
 public:
  explicit TSocket(int fd) : FFd(fd) {}
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  ~TSocket() {
    if (FFd >= 0) close(FFd);
  }
  int Fd() const { return FFd; }

 private:
  int FFd;
};

int MillisecondsLeft(TClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool Await(int fd, short events, TClock::time_point deadline) {
  pollfd entry{fd, events, 0};
  int ready = 0;
  do {
    ready = poll(&entry, 1, MillisecondsLeft(deadline));
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// Sends the request and waits for the first byte of any answer. A refused
// or closed connection is no display, which the library finds out at once
// too; one that takes the request and stays silent is the danger.
TAnswer Handshake(int fd, const void* request, std::size_t size, TClock::time_point deadline) {
  if (!Await(fd, POLLOUT, deadline)) return TAnswer::kSilent;
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
    return TAnswer::kAbsent;
  if (send(fd, request, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) return TAnswer::kAbsent;
  if (!Await(fd, POLLIN, deadline)) return TAnswer::kSilent;
  char byte = 0;
  return recv(fd, &byte, 1, 0) == 1 ? TAnswer::kAnswers : TAnswer::kAbsent;
}

// Connects without blocking; a listener that never accepts leaves the
// connection pending, or refuses it for a full backlog.
TAnswer Probe(int family, const sockaddr* address, socklen_t length, const void* request,
              std::size_t size, TClock::time_point deadline) {
  const TSocket socket_(socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (socket_.Fd() < 0) return TAnswer::kAbsent;
  if (connect(socket_.Fd(), address, length) != 0 && errno != EINPROGRESS)
    return errno == EAGAIN ? TAnswer::kSilent : TAnswer::kAbsent;
  return Handshake(socket_.Fd(), request, size, deadline);
}

// A local socket by path, or in the abstract namespace where that comes first.
TAnswer ProbeLocal(const std::string& path, bool abstract, const void* request,
                   std::size_t size, TClock::time_point deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t skip = abstract ? 1 : 0;
  if (path.size() + skip >= sizeof address.sun_path) return TAnswer::kAbsent;
  std::memcpy(address.sun_path + skip, path.data(), path.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + skip + path.size());
  return Probe(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length, request, size,
               deadline);
}

TAnswer ProbeHost(const std::string& host, int port, const void* request, std::size_t size,
                  TClock::time_point deadline) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
    return TAnswer::kAbsent;
  TAnswer answer = TAnswer::kAbsent;
  for (const addrinfo* entry = found; entry != nullptr && answer == TAnswer::kAbsent;
       entry = entry->ai_next)
    answer = Probe(entry->ai_family, entry->ai_addr, entry->ai_addrlen, request, size, deadline);
  freeaddrinfo(found);
  return answer;
}

// The X connection's opening: byte order, protocol 11.0, no authorisation.
// Any answer will do, a refusal for want of one included.
TAnswer ProbeX11(const std::string& display, TClock::time_point deadline) {
  static const unsigned char kSetup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos || colon + 1 >= display.size()) return TAnswer::kAbsent;
  if (colon > 0 && display[colon - 1] == ':') return TAnswer::kAnswers;  // DECnet: not ours to try
  std::string host = display.substr(0, colon);
  const std::size_t slash = host.find('/');
  if (slash != std::string::npos) host.erase(0, slash + 1);  // "unix/" or "tcp/"
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
    return TAnswer::kAbsent;
  if (host.empty() || host == "unix") {
    const std::string path = "/tmp/.X11-unix/X" + number;
    const TAnswer answer = ProbeLocal(path, true, kSetup, sizeof kSetup, deadline);
    return answer != TAnswer::kAbsent ? answer
                                      : ProbeLocal(path, false, kSetup, sizeof kSetup, deadline);
  }
  const long port = 6000 + std::strtol(number.c_str(), nullptr, 10);
  return ProbeHost(host, static_cast<int>(port), kSetup, sizeof kSetup, deadline);
}

// The compositor's: a sync on the display object, which answers with a
// callback. A socket handed over by the caller (WAYLAND_SOCKET) is trusted.
TAnswer ProbeWayland(TClock::time_point deadline) {
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return TAnswer::kAnswers;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr) name = "wayland-0";  // as the library does
  if (*name == '\0') return TAnswer::kAbsent;
  std::string path = name;
  if (path[0] != '/') {
    if (runtime == nullptr) return TAnswer::kAbsent;
    path = std::string(runtime) + '/' + path;
  }
  // The display object, the message's size (12 bytes) above its opcode
  // (0, sync), and the callback's new id.
  const std::uint32_t kSync[3] = {1, 12U << 16, 2};
  return ProbeLocal(path, false, kSync, sizeof kSync, deadline);
}

// False when a named display takes the connection but does not answer.
bool DisplaysAnswer() {
  const auto deadline = TClock::now() + kHandshakeTime;
  if (ProbeWayland(deadline) == TAnswer::kSilent) return false;
  const char* x11 = std::getenv("DISPLAY");
  return x11 == nullptr || *x11 == '\0' || ProbeX11(x11, deadline) != TAnswer::kSilent;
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

// The descriptors above standard error, taken before GTK and GLib open any
// of their own: all are the caller's (the run's own files are closed by
// the time a box is shown).
std::vector<int> CallersDescriptors() {
  std::vector<int> held;
  DIR* directory = opendir("/proc/self/fd");
  if (directory == nullptr) return held;
  while (const dirent* entry = readdir(directory)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd <= STDERR_FILENO || fd == dirfd(directory))
      continue;
    held.push_back(static_cast<int>(fd));
  }
  closedir(directory);
  return held;
}

const TDesktopModule* OpenDesktop() {
  if (!DisplayNamed() || !DisplaysAnswer()) return nullptr;
  const std::vector<int> callers = CallersDescriptors();
  void* handle = LoadModule();
  if (handle == nullptr) return nullptr;
  void* symbol = dlsym(handle, kDesktopModuleSymbol);
  if (symbol == nullptr) return nullptr;
  using TEntry = const TDesktopModule* (*)() noexcept;
  TEntry entry = nullptr;
  std::memcpy(&entry, &symbol, sizeof entry);
  const TDesktopModule* module = entry();
  // GTK cannot be unloaded cleanly, so a module that found no display
  // stays loaded, unused.
  return module != nullptr && module->Open(callers.data(), callers.size()) ? module : nullptr;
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
