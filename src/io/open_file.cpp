#include "io/open_file.h"

#include <algorithm>
#include <cerrno>

#include "io/io_fatal.h"

namespace cdmg2csv {
namespace {

constexpr int components = 3;
sys::file_info inputs[components];
int inputs_known = 0;

// Bytes of rows one write may carry: all that waits for a regular file; for
// a pipe, as many whole rows as it takes whole, so it never holds a torn one.
std::size_t write_size(std::size_t waiting) {
  if (unit11.regular) return waiting;
  const std::size_t whole_rows = sys::atomic_write_size() / row_length * row_length;
  return std::min(waiting, std::max<std::size_t>(whole_rows, row_length));
}

// Sends what can go without waiting: everything to a regular file; to a
// pipe or device, the rest of a row already begun, then row by row until
// one does not go whole.
void send_without_waiting(int fd) {
  const char* p = unit11_buffer + table_sent;
  const char* const end = unit11_buffer + table_filled;
  if (unit11.regular) {
    (void)sys::write_all(fd, p, static_cast<std::size_t>(end - p), unit11.written);
    return;
  }
  std::size_t n = static_cast<std::size_t>(row_length - unit11.written % row_length);
  while (p < end) {
    const long r = sys::write(fd, p, n);
    if (r > 0) unit11.written += r;
    if (r != static_cast<long>(n)) return;
    p += n;
    n = row_length;
  }
}

}  // namespace

open_file unit11;
char unit11_buffer[unit11_buffer_size];
volatile std::sig_atomic_t table_filled = 0;
volatile std::sig_atomic_t table_sent = 0;

void flush_table() {
  for (;;) {
    sys::hold_signals();
    long r = 0;
    if (table_sent < table_filled) {
      r = sys::write(unit11.fd, unit11_buffer + table_sent,
                     write_size(static_cast<std::size_t>(table_filled - table_sent)));
      if (r > 0) {
        table_sent = table_sent + static_cast<int>(r);
        unit11.written += r;
      }
    }
    const bool all_gone = table_sent == table_filled;
    if (all_gone) {  // the buffer is free again
      table_sent = 0;
      table_filled = 0;
    }
    sys::release_signals();
    if (all_gone) return;
    if (r == -EAGAIN)
      sys::wait_writable(unit11.fd);
    else if (r < 0)
      io_fatal(context::write, io_error::system(static_cast<int>(-r)));
  }
}

void remember_input(const sys::file_info& info) {
  if (inputs_known < components) inputs[inputs_known++] = info;
}

void forget_inputs() {
  inputs_known = 0;
}

bool is_input(const sys::file_info& info) {
  return std::any_of(inputs, inputs + inputs_known,
                     [&](const sys::file_info& input) { return sys::same_file(input, info); });
}

void close_open_files() noexcept {
  const int fd = unit11.fd;
  if (fd < 0) return;
  unit11.fd = -1;
  if (unit11.table && unit11.writable) {
    const int saved_errno = errno;
    send_without_waiting(fd);
    table_sent = 0;
    table_filled = 0;
    // After a failed or cut-short write the last row may be torn: keep whole
    // rows only. The table was emptied at its open, so this is its length.
    const long long torn = unit11.written % row_length;
    if (unit11.regular && torn != 0) (void)sys::cut(fd, unit11.written - torn);
    errno = saved_errno;
  }
  (void)sys::close(fd);
}

}  // namespace cdmg2csv
