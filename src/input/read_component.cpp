#include "input/read_component.h"

#include <cerrno>

#include "input/read_data_record.h"
#include "input/read_text_field.h"
#include "input/skip_record.h"
#include "io/component_identities.h"
#include "io/console_line.h"
#include "io/io_fatal.h"
#include "io/system.h"
#include "io/unit11.h"

namespace cdmg2csv {
namespace {

static_assert(unit11_buffer_size >= record_reader::storage_size);

// Opens the component on unit 11, which must be an existing file, and
// remembers which file it is.
int open_component(std::string_view name) {
  io_name_file(name);
  const int fd = sys::open(name, sys::open_mode::read);
  if (fd < 0) io_fatal(context::open, io_error::system(-fd));
  sys::file_info info;
  if (sys::look_up(fd, info) == 0) {
    // A directory opens for reading; refuse it here rather than at a read.
    if (info.kind == sys::file_kind::directory) {
      (void)sys::close(fd);
      io_fatal(context::open, io_error::system(EISDIR));
    }
    remember_component(info);
  }
  unit11 = unit11_file{};
  unit11.fd = fd;
  return fd;
}

void close_component() {
  const int fd = unit11.fd;
  unit11.fd = -1;
  (void)sys::close(fd);
}

// The store is full: any further byte would be a record it cannot hold.
void check_no_more_records(record_reader& r) {
  io_begin(unit_file, format_data_record, direction::reading);
  if (reader_has_more(r))
    io_fatal(context::fmt, io_error::program(own_error::too_many_data_records));
  io_end_formatted();
}

}  // namespace

int read_component(const text_field& name, sample_array& samples) {
  record_reader r;
  reader_open(r, open_component(trimmed_name(name)), unit_file, unit11_buffer);

  for (int k = 0; k < header_lines_before_shown; ++k) skip_record(r);
  const text_field line = read_text_field(r);
  console_line({std::string_view(line.data(), line.size())});
  for (int k = 0; k < header_lines_after_shown; ++k) skip_record(r);

  // Data records until the file ends; one more than the store holds is a
  // failure.
  int i = 0;
  int in = 1;
  for (;;) {
    in = fields_per_record * i + 1;
    if (i == max_data_records) {
      check_no_more_records(r);
      break;
    }
    if (!read_data_record(r, &samples[in - 1])) break;
    ++i;
  }
  console_line({"i,in=", i, in});
  const int nt = fields_per_record * i - fields_per_record;
  console_line({"nt=", nt});

  close_component();
  return nt;
}

}  // namespace cdmg2csv
