#pragma once

#include <csignal>

#include "constants.h"

namespace cdmg2csv {

/// The one file that can be open at a time, on unit 11: a component, then
/// the table. Plain data, so that the signal handlers and the failure
/// routine can finish it.
struct unit11_file {
  int fd = -1;
  bool table = false;     // opened by the table writer
  bool writable = false;  // the table could be opened for writing
  bool regular = false;   // a regular file, as opposed to a pipe or device
  // Old content the table still holds: its size at the open where it could
  // not be emptied, having opened for reading only; else 0.
  long long old_size = 0;
  long long written = 0;  // bytes of rows that reached the table
};

extern unit11_file unit11;

/// The buffer of the file on unit 11: the text of the component being read,
/// then the table rows waiting to be written. One buffer for both keeps the
/// pages a run touches few.
inline constexpr int unit11_buffer_size = read_buffer_size + read_buffer_padding;
extern char unit11_buffer[unit11_buffer_size];
static_assert(unit11_buffer_size >= table_buffer_size);

/// Table rows waiting in unit11_buffer: `table_filled` bytes of whole rows,
/// of which the first `table_sent` have reached the file. A handler may read
/// both at any moment; they change together only inside a table write (see
/// sys::begin_table_write).
extern volatile std::sig_atomic_t table_filled;
extern volatile std::sig_atomic_t table_sent;

/// Ends unit 11 as well as can be done without reporting or waiting: writes
/// the waiting table rows that can go at once, cuts a regular table after
/// its last whole row and closes. Async-signal-safe; used by the signal
/// handlers, the failure routine and at exit.
void close_open_files() noexcept;

}  // namespace cdmg2csv
