#pragma once

#include <csignal>
#include <cstddef>

#include "constants.h"

namespace cdmg2csv {

/// The one file that can be open at a time, on unit 11. Plain data, so that
/// the signal handlers and the failure routine can finish it.
struct open_file {
  int fd = -1;
  bool table = false;      // opened by the table writer
  bool writable = false;   // the table could be opened for writing
  long long old_size = 0;  // size of the table file when it was opened
  long long flushed = 0;   // bytes of rows already written to the table
};

extern open_file unit11;

/// Table rows waiting to be written. Only whole rows are ever counted in
/// `table_pending`, so whatever is flushed from here ends on a row boundary.
inline constexpr int table_buffer_size = (64 * 1024 / row_length) * row_length;
extern char table_buffer[table_buffer_size];
extern volatile std::sig_atomic_t table_pending;

/// Writes `n` bytes of `p`, retrying partial writes, and adds what was
/// written to `written`. Returns 0, or the errno of the write that failed.
/// Async-signal-safe.
int write_fully(int fd, const char* p, std::size_t n, long long& written) noexcept;

/// Ends unit 11 as well as can be done without reporting anything: writes the
/// waiting table rows, cuts the table after its last whole row if the file is
/// longer, and closes. Async-signal-safe; used by the signal handlers, the
/// failure routine and at exit.
void close_open_files() noexcept;

}  // namespace cdmg2csv
