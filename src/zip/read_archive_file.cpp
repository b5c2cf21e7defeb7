#include "zip/read_archive_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "io/system.h"

namespace cdmg2csv::zip {

namespace {

// One read asks for at most this much, which every system's read takes.
constexpr std::size_t read_piece = std::size_t{1} << 20;

file_result unreadable(std::string_view path, std::string_view what, int error) {
  return {
      {},
      refuse(zip_fault::unreadable, path, {}, std::string(what) + ": " + std::strerror(-error))};
}

// Reads until the end of file or until `bytes` is full; a file that grew
// since it was measured is read as far as measured.
file_result read_all(std::string_view path, int fd, std::uint64_t size) {
  file_result result;
  result.bytes.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < result.bytes.size()) {
    const long n = sys::read(fd, reinterpret_cast<char*>(result.bytes.data()) + got,
                             std::min(result.bytes.size() - got, read_piece));
    if (n < 0) return unreadable(path, "read", static_cast<int>(n));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  result.bytes.resize(got);
  return result;
}

file_result read_open_file(std::string_view path, int fd) {
  sys::file_info info;
  if (const int e = sys::look_up(fd, info); e < 0) return unreadable(path, "look up", e);
  if (info.kind != sys::file_kind::regular)
    return {{}, refuse(zip_fault::unreadable, path, {}, "not a regular file")};
  const auto size = static_cast<std::uint64_t>(info.size);
  if (size > max_archive_file_size)
    return {{},
            refuse(zip_fault::too_large, path, {},
                   std::to_string(size) + " bytes, beyond the limit of " +
                       std::to_string(max_archive_file_size))};
  return read_all(path, fd, size);
}

}  // namespace

file_result read_archive_file(std::string_view path) {
  const int fd = sys::open(path, sys::open_mode::read);
  if (fd < 0) return unreadable(path, "open", fd);
  file_result result;
  try {
    result = read_open_file(path, fd);
  } catch (const std::bad_alloc&) {
    result = {{}, refuse(zip_fault::out_of_memory, path, {}, "reading the archive")};
  }
  sys::close(fd);
  return result;
}

}  // namespace cdmg2csv::zip
