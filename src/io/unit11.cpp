#include "io/unit11.h"

#include <cerrno>

#include "io/system.h"

namespace cdmg2csv {
namespace {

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

unit11_file unit11;
char unit11_buffer[unit11_buffer_size];
volatile std::sig_atomic_t table_filled = 0;
volatile std::sig_atomic_t table_sent = 0;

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
