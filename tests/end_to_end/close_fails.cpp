// Preloaded into the batch and its workers: `close` of a staged table (a
// file whose name ends in .csv.partial) closes it, then reports the write
// lost, as a network file system may report it only at close.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

extern "C" int close(int fd) {
  using close_function = int (*)(int);
  static const auto real_close = reinterpret_cast<close_function>(dlsym(RTLD_NEXT, "close"));
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = readlink(link, target, sizeof target);
  const int closed = real_close(fd);
  if (closed == 0 && n > 0 &&
      std::string_view(target, static_cast<std::size_t>(n)).ends_with(".csv.partial")) {
    errno = EIO;
    return -1;
  }
  return closed;
}
