// Preloaded into the batch and its workers: the rename of a staged table (a
// file whose name ends in .csv.partial) into its place fails, as it may on
// a file system that refuses it.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

extern "C" int rename(const char* from, const char* to) {
  using rename_function = int (*)(const char*, const char*);
  static const auto real_rename = reinterpret_cast<rename_function>(dlsym(RTLD_NEXT, "rename"));
  if (std::string_view(from).ends_with(".csv.partial")) {
    errno = EACCES;
    return -1;
  }
  return real_rename(from, to);
}
