#include "output/write_table.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "io/component_identities.h"
#include "io/io_fatal.h"
#include "io/system.h"
#include "io/unit11.h"
#include "output/flush_table.h"
#include "output/render_row.h"

namespace cdmg2csv {
namespace {

// The batch's staging: the suffix of staged tables (empty: in place), and
// whether the last table went there.
std::string staging_suffix;
bool staged_last = false;

// Whether a table can go to a staged file: the file named is new, or a
// regular file that opens for writing (opened, and closed untouched).
bool can_stage(bool exists, const sys::file_info& info, std::string_view name) {
  if (staging_suffix.empty()) return false;
  if (!exists) return true;
  if (info.kind != sys::file_kind::regular) return false;
  const int fd = sys::open(name, sys::open_mode::read_write);
  if (fd < 0) return false;
  (void)sys::close(fd);
  return true;
}

// A new file for the staged table: one left by an earlier run that ended
// before it could clean up goes first, and the file is made by this open,
// so that nothing planted at the name (a link) is written through.
int open_staged(std::string_view name) {
  const std::string staged = std::string(name) + staging_suffix;
  (void)sys::remove_file(staged);
  return sys::open(staged, sys::open_mode::create_new);
}

// The three ways of the open: an existing file for reading and writing, else
// for reading only, else a new file. A FIFO is opened for writing only, so
// that the run waits for its reader instead of filling its own pipe.
int open_existing_or_new(std::string_view name, bool fifo, bool& writable) {
  writable = true;
  if (fifo) return sys::open(name, sys::open_mode::write);
  int fd = sys::open(name, sys::open_mode::read_write);
  if (fd >= 0) return fd;
  writable = false;
  fd = sys::open(name, sys::open_mode::read);
  if (fd >= 0) return fd;
  writable = true;
  return sys::open(name, sys::open_mode::create);
}

void open_table(std::string_view name) {
  io_name_file(name);
  if (name.empty()) io_fatal(context::open, io_error::program(own_error::null_file_name));
  sys::file_info info;
  const bool exists = sys::look_up(name, info) == 0;
  // Before anything touches the file: one mistyped answer must not
  // overwrite an input.
  if (exists && is_component(info))
    io_fatal(context::open, io_error::program(own_error::same_file_as_component));
  bool writable = true;
  staged_last = can_stage(exists, info, name);
  const int fd = staged_last ? open_staged(name)
                             : open_existing_or_new(
                                   name, exists && info.kind == sys::file_kind::fifo, writable);
  if (fd < 0) io_fatal(context::open, io_error::system(-fd));
  if (sys::look_up(fd, info) != 0) info = {};
  // The file opened need not be the one looked up: a link swapped in
  // between must not lead the rows into a component.
  if (is_component(info)) {
    (void)sys::close(fd);
    io_fatal(context::open, io_error::program(own_error::same_file_as_component));
  }
  // A directory opens for reading only; refuse it here rather than at a row.
  if (info.kind == sys::file_kind::directory) {
    (void)sys::close(fd);
    io_fatal(context::open, io_error::system(EISDIR));
  }
  unit11 = unit11_file{};
  unit11.table = true;
  unit11.writable = writable;
  unit11.regular = info.kind == sys::file_kind::regular;
  unit11.old_size = unit11.regular ? info.size : 0;
  table_filled = 0;
  table_sent = 0;
  unit11.fd = fd;
  if (!unit11.regular) sys::never_wait_in_write(fd);
  // The old content goes now, not after the last row: however the run ends,
  // even killed, the file never holds new rows followed by old ones.
  if (writable && unit11.regular && unit11.old_size > 0) {
    if (sys::cut(fd, 0) != 0)
      io_fatal(context::endfile, io_error::program(own_error::truncation_failed));
    unit11.old_size = 0;
  }
}

void close_table() {
  flush_table();
  // Only a table that opened for reading only can still hold old content.
  if (unit11.old_size > 0)
    io_fatal(context::endfile, io_error::program(own_error::truncation_failed));
  const int fd = unit11.fd;
  unit11.fd = -1;
  // Some file systems report a lost write only here.
  const int closed = sys::close(fd);
  if (closed != 0) io_fatal(context::write, io_error::system(-closed));
}

}  // namespace

void stage_tables(std::string_view suffix) {
  staging_suffix = suffix;
}

bool last_table_staged() {
  return staged_last;
}

void write_table(const text_field& name, int nt, float time_step, const sample_array& x,
                 const sample_array& y, const sample_array& z) {
  open_table(trimmed_name(name));
  if (nt >= 1) {
    // Every row is written under the row's format, and nothing can fail
    // between two rows: the format is set once for all of them.
    io_begin(unit_file, format_table_row, direction::writing);
    if (!unit11.writable)
      io_fatal(context::write_start, io_error::program(own_error::cant_write_file));
    // Rows are rendered as many at a time as the buffer holds, and counted
    // once complete in memory: a signal handler writes only counted rows.
    constexpr int buffer_rows = table_buffer_size / row_length;
    for (int k = 0; k < nt;) {
      if (table_filled == table_buffer_size) flush_table();
      const int count = std::min(nt - k, buffer_rows - table_filled / row_length);
      render_rows(unit11_buffer + table_filled, k, count, time_step, x, y, z);
      std::atomic_signal_fence(std::memory_order_release);
      table_filled = table_filled + count * row_length;
      k += count;
    }
    io_end_formatted();
  }
  close_table();
}

}  // namespace cdmg2csv
