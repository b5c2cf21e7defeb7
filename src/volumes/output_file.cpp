/*
 * Carries out the file steps behind a volume's outputs: reading an input whole, opening a
 * temporary, writing and closing it, checking that no folder sits at the final name, and renaming
 * the temporary over it. Failures come back as volume_error values holding the path and the
 * system's message, never thrown. outputs_current compares modification times so that a caller can
 * keep outputs newer than their source.
 */
#include "volumes/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "formats/volume_text.h"
#include "io/system.h"
#include "volumes/output_paths.h"
#include "volumes/volume_outputs.h"
#include "workers/utf8_path.h"

namespace cdmg2csv::volumes {
namespace {

// error_number is a negative errno, as the sys calls return it, hence the negation for strerror.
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
  // Refused before a byte is read: no volume is this large.
  if (looked == 0 && static_cast<unsigned long long>(info.size) > text_lines::max_text_size) {
    sys::close(fd);
    volume_error e = error_at(volume_error_kind::too_large);
    e.found = info.size;
    return e;
  }
  // One byte more than the file's size, so that the read that finds its end
  // needs no second buffer; a file that grows meanwhile doubles it.
  out.clear();
  // For a 1000-byte file the buffer is 1001 bytes: the reads fill 1000, the next returns 0 into
  // the spare room, and the string is cut back to 1000.
  out.resize((looked == 0 && info.size > 0 ? static_cast<std::size_t>(info.size) : 0) + 1);
  std::size_t used = 0;
  for (;;) {
    // Only a file that grew past its looked-up size fills the buffer, which then doubles.
    if (used == out.size()) out.resize(2 * out.size());
    long n = sys::read(fd, out.data() + used, out.size() - used);
    if (n < 0) {
      sys::close(fd);
      return io_error(volume_error_kind::cannot_read, path, static_cast<int>(n));
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  out.resize(used);
  sys::close(fd);
  return {};
}

std::string partial_path(const std::string& final_path) {
  return join({folder_of(final_path), ".", name_of(final_path), partial_suffix});
}

volume_error open_output(const std::string& path, output_file& out) {
  out.path = path;
  (void)sys::remove_file(path);
  out.fd = sys::open(path, sys::open_mode::create_new);
  if (out.fd < 0) return io_error(volume_error_kind::cannot_write, path, out.fd);
  return {};
}

volume_error write_output(output_file& out, std::string_view bytes) {
  long long written = 0;
  int r = sys::write_all(out.fd, bytes.data(), bytes.size(), written);
  return r < 0 ? io_error(volume_error_kind::cannot_write, out.path, r) : volume_error{};
}

volume_error close_output(output_file& out) {
  // Closing twice is harmless, since fd is set to -1 after the first close.
  if (out.fd < 0) return {};
  int r = sys::close(out.fd);
  out.fd = -1;
  return r < 0 ? io_error(volume_error_kind::cannot_write, out.path, r) : volume_error{};
}

bool outputs_current(const std::string& source, const std::string& stem,
                     const std::vector<int>& tables) {
  // No tables means never current; a source or output whose time cannot be read, or an output not
  // strictly newer, also means not current.
  if (tables.empty()) return false;
  std::error_code ec;
  const auto made = std::filesystem::last_write_time(workers::path_from_utf8(source), ec);
  if (ec) return false;
  std::vector<std::string> outputs;
  for (const int n : tables)
    outputs.push_back(join({folder_of(stem), table_name(std::string(name_of(stem)), n)}));
  outputs.push_back(stem + std::string(sidecar_suffix));
  for (const std::string& output : outputs) {
    const auto t = std::filesystem::last_write_time(workers::path_from_utf8(output), ec);
    // An output stamped with the same time as its source counts as stale, since it must be later.
    if (ec || t <= made) return false;
  }
  return true;
}

volume_error room_for_output(const std::string& final_path) {
  sys::file_info here;
  // look_up_here judges the name itself, so only a real folder at the final name blocks the
  // rename.
  const bool folder =
      sys::look_up_here(final_path, here) == 0 && here.kind == sys::file_kind::directory;
  return folder ? io_error(volume_error_kind::cannot_write, final_path, -EISDIR) : volume_error{};
}

volume_error rename_output(const std::string& from, const std::string& to) {
  int r = sys::replace_file(from, to);
  return r < 0 ? io_error(volume_error_kind::cannot_write, to, r) : volume_error{};
}

void remove_output(const std::string& path) {
  sys::remove_file(path);
}

}  // namespace cdmg2csv::volumes
