#include "output/flush_table.h"

#include <algorithm>
#include <cerrno>

#include "io/io_fatal.h"
#include "io/system.h"
#include "io/unit11.h"

namespace cdmg2csv {
namespace {

// Bytes of rows one write may carry: all that waits for a regular file; for
// a pipe, as many whole rows as it takes whole, so it never holds a torn one.
std::size_t write_size(std::size_t waiting) {
  if (unit11.regular) return waiting;
  const std::size_t whole_rows = sys::atomic_write_size() / row_length * row_length;
  return std::min(waiting, std::max<std::size_t>(whole_rows, row_length));
}

}  // namespace

void flush_table() {
  for (;;) {
    sys::begin_table_write();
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
    sys::end_table_write();
    if (all_gone) return;
    if (r == -EAGAIN)
      sys::wait_writable(unit11.fd);
    else if (r < 0)
      io_fatal(context::write, io_error::system(static_cast<int>(-r)));
  }
}

}  // namespace cdmg2csv
