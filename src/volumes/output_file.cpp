#include "volumes/output_file.h"

#include <cstring>
#include <filesystem>

#include "io/system.h"
#include "volumes/volume_constants.h"
#include "volumes/volume_text.h"

namespace cdmg2csv::volumes {
namespace {

volume_error io_error(volume_error_kind kind, const std::string& path, int error_number) {
  volume_error e = error_at(kind);
  e.text = path;
  e.detail = std::strerror(-error_number);
  return e;
}

}  // namespace

volume_error read_whole_file(const std::string& path, std::string& out) {
  int fd = sys::open(path, sys::open_mode::read);
  if (fd < 0) return io_error(volume_error_kind::cannot_read, path, fd);
  sys::file_info info;
  int looked = sys::look_up(fd, info);
  out.clear();
  out.resize(looked == 0 && info.size > 0 ? static_cast<std::size_t>(info.size) : 0);
  std::size_t used = 0;
  for (;;) {
    // Once the buffer of the size looked up is full, the end is probed
    // with a small read: growing the buffer for a read that finds nothing
    // copied the whole volume and touched a megabyte more of memory.
    char probe[4096];
    const bool full = used == out.size();
    long n = full ? sys::read(fd, probe, sizeof probe)
                  : sys::read(fd, out.data() + used, out.size() - used);
    if (n < 0) {
      sys::close(fd);
      return io_error(volume_error_kind::cannot_read, path, static_cast<int>(n));
    }
    if (n == 0) break;
    if (full) out.append(probe, static_cast<std::size_t>(n));
    used += static_cast<std::size_t>(n);
  }
  out.resize(used);
  sys::close(fd);
  return {};
}

std::string partial_path(const std::string& final_path) {
  std::filesystem::path p(final_path);
  std::string name = join({".", p.filename().string(), partial_suffix});
  return (p.parent_path() / name).string();
}

volume_error open_output(const std::string& path, output_file& out) {
  out.path = path;
  out.fd = sys::open(path, sys::open_mode::create);
  if (out.fd < 0) return io_error(volume_error_kind::cannot_write, path, out.fd);
  int cut = sys::cut(out.fd, 0);
  if (cut < 0) {
    sys::close(out.fd);
    out.fd = -1;
    return io_error(volume_error_kind::cannot_write, path, cut);
  }
  return {};
}

volume_error write_output(output_file& out, std::string_view bytes) {
  long long written = 0;
  int r = sys::write_all(out.fd, bytes.data(), bytes.size(), written);
  return r < 0 ? io_error(volume_error_kind::cannot_write, out.path, r) : volume_error{};
}

volume_error close_output(output_file& out) {
  if (out.fd < 0) return {};
  int r = sys::close(out.fd);
  out.fd = -1;
  return r < 0 ? io_error(volume_error_kind::cannot_write, out.path, r) : volume_error{};
}

volume_error rename_output(const std::string& from, const std::string& to) {
  int r = sys::replace_file(from, to);
  return r < 0 ? io_error(volume_error_kind::cannot_write, to, r) : volume_error{};
}

void remove_output(const std::string& path) {
  sys::remove_file(path);
}

}  // namespace cdmg2csv::volumes
