// A file system as the program would meet it elsewhere, for the end-to-end
// runs, preloaded into the program: read leases refused with the errno
// that SUMVANE_SHIM_LEASE names (EAGAIN or EACCES), and the file system
// kind that SUMVANE_SHIM_FSTYPE gives in hexadecimal, as an NFS or SMB
// mount or another user's file would show them. Any other call goes
// through unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/vfs.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

int LeaseRefusal() {
  const char* name = std::getenv("SUMVANE_SHIM_LEASE");
  if (name == nullptr) return 0;
  if (std::strcmp(name, "EAGAIN") == 0) return EAGAIN;
  if (std::strcmp(name, "EACCES") == 0) return EACCES;
  return 0;
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int Fcntl(const char* name, int fd, int command, va_list args) {
  if (command == F_SETLEASE && va_arg(args, int) == F_RDLCK) {
    if (const int refusal = LeaseRefusal()) {
      errno = refusal;
      return -1;
    }
    return Next<int (*)(int, int, ...)>(name)(fd, command, F_RDLCK);
  }
  if (command == F_SETLEASE) return Next<int (*)(int, int, ...)>(name)(fd, command, F_UNLCK);
  // Every other command the program uses takes no argument or an int.
  va_list again;
  va_copy(again, args);
  const long argument = va_arg(again, long);
  va_end(again);
  return Next<int (*)(int, int, ...)>(name)(fd, command, argument);
}

template <class TStatfs>
int Fstatfs(const char* name, int fd, TStatfs* info) {
  const int result = Next<int (*)(int, TStatfs*)>(name)(fd, info);
  if (const char* kind = std::getenv("SUMVANE_SHIM_FSTYPE"); result == 0 && kind != nullptr)
    info->f_type = static_cast<decltype(info->f_type)>(std::strtoul(kind, nullptr, 16));
  return result;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int fcntl(int fd, int command, ...) {
  va_list args;
  va_start(args, command);
  const int result = Fcntl("fcntl", fd, command, args);
  va_end(args);
  return result;
}

__attribute__((visibility("default"))) int fcntl64(int fd, int command, ...) {
  va_list args;
  va_start(args, command);
  const int result = Fcntl("fcntl64", fd, command, args);
  va_end(args);
  return result;
}

__attribute__((visibility("default"))) int fstatfs(int fd, struct statfs* info) noexcept {
  return Fstatfs("fstatfs", fd, info);
}

__attribute__((visibility("default"))) int fstatfs64(int fd, struct statfs64* info) noexcept {
  return Fstatfs("fstatfs64", fd, info);
}

}  // extern "C"
