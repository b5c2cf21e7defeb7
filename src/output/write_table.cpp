#include "output/write_table.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "io/io_fatal.h"
#include "io/open_file.h"
#include "output/render_fixed.h"

namespace cdmg2csv {
namespace {

// Signals are held off while the file and the bookkeeping of what reached it
// change together, so that a handler never writes a row twice or cuts one.
struct signals_held {
  sigset_t old;
  signals_held() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
  }
  ~signals_held() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
};

void open_table(std::string_view name) {
  io_name_file(name);
  if (name.empty()) io_fatal(context::open, io_error::program(own_error::null_file_name));
  const std::string path(name);
  bool writable = true;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    writable = true;
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  }
  if (fd < 0) io_fatal(context::open, io_error::system(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0) st = {};
  // A directory opens for reading only; refuse it here rather than at a row.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    io_fatal(context::open, io_error::system(EISDIR));
  }
  unit11 = open_file{};
  unit11.table = true;
  unit11.writable = writable;
  unit11.old_size = S_ISREG(st.st_mode) ? st.st_size : 0;
  table_pending = 0;
  unit11.fd = fd;
}

void flush_rows() {
  int error = 0;
  {
    signals_held held;
    error = write_fully(unit11.fd, table_buffer, static_cast<std::size_t>(table_pending),
                        unit11.flushed);
    table_pending = 0;
  }
  if (error != 0) io_fatal(context::write, io_error::system(error));
}

// The 40 characters of one row and its newline, at `out`.
void render_row(char* out, float t, float x, float y, float z) {
  render_fixed(t, time_width, table_decimals, out);
  char* p = out + time_width;
  for (const float v : {x, y, z}) {
    *p++ = ',';
    render_fixed(v, value_width, table_decimals, p);
    p += value_width;
  }
  *p = '\n';
}

void close_table() {
  flush_rows();
  signals_held held;
  const int fd = unit11.fd;
  if (unit11.old_size > unit11.flushed) {
    if (!unit11.writable || ::ftruncate(fd, static_cast<off_t>(unit11.flushed)) != 0)
      io_fatal(context::endfile, io_error::program(own_error::truncation_failed));
  }
  unit11.fd = -1;
  // Some file systems report a lost write only here.
  if (::close(fd) != 0) io_fatal(context::write, io_error::system(errno));
}

}  // namespace

void write_table(const text_field& name, int nt, float time_step, const sample_array& x,
                 const sample_array& y, const sample_array& z) {
  open_table(trimmed_name(name));
  for (int k = 1; k <= nt; ++k) {
    io_begin(unit_file, format_table_row, direction::writing);
    if (!unit11.writable)
      io_fatal(context::write_start, io_error::program(own_error::cant_write_file));
    if (table_pending > table_buffer_size - row_length) flush_rows();
    const float t = static_cast<float>(k - 1) * time_step;
    render_row(table_buffer + table_pending, t, x[k - 1], y[k - 1], z[k - 1]);
    // The row is complete in memory before a signal handler may count it.
    std::atomic_signal_fence(std::memory_order_release);
    table_pending = table_pending + row_length;
    io_end_formatted();
  }
  close_table();
}

}  // namespace cdmg2csv
