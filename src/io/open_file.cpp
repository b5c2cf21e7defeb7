#include "io/open_file.h"

#include <unistd.h>

#include <cerrno>

namespace cdmg2csv {

open_file unit11;
char table_buffer[table_buffer_size];
volatile std::sig_atomic_t table_pending = 0;

int write_fully(int fd, const char* p, std::size_t n, long long& written) noexcept {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::write(fd, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(r);
    written += r;
  }
  return 0;
}

void close_open_files() noexcept {
  const int fd = unit11.fd;
  if (fd < 0) return;
  unit11.fd = -1;
  if (unit11.table && unit11.writable) {
    const int saved_errno = errno;
    write_fully(fd, table_buffer, static_cast<std::size_t>(table_pending), unit11.flushed);
    table_pending = 0;
    // After a failed write the last row may be partial: keep whole rows only.
    const long long keep = unit11.flushed - unit11.flushed % row_length;
    const long long end = unit11.old_size > unit11.flushed ? unit11.old_size : unit11.flushed;
    if (end > keep) (void)::ftruncate(fd, static_cast<off_t>(keep));
    errno = saved_errno;
  }
  ::close(fd);
}

}  // namespace cdmg2csv
