#include "input/read_component.h"

#include <cerrno>

#include "input/common_fields.h"
#include "input/decode_real_field.h"
#include "input/read_text_field.h"
#include "input/skip_record.h"
#include "io/console_line.h"
#include "io/io_fatal.h"
#include "io/open_file.h"
#include "io/system.h"

namespace cdmg2csv {
namespace {

char buffer[record_reader::storage_size];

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
    remember_input(info);
  }
  unit11 = open_file{};
  unit11.fd = fd;
  return fd;
}

void close_component() {
  const int fd = unit11.fd;
  unit11.fd = -1;
  (void)sys::close(fd);
}

// Reads one data record into samples[0..7]. Returns whether it was completed,
// i.e. its line feed passed; the values of an incomplete one stay stored.
bool read_data_record(record_reader& r, float* samples) {
  io_begin(unit_file, format_data_record, direction::reading);
  bool completed = false;
  if (!r.end_of_file) {
    const record_view view = reader_view(r, fields_per_record * field_width);
    // The whole fields in the common forms all at once, the rest one by one.
    // The view holds at most the record's eight fields.
    int j = decode_common_fields(view.text.data(), static_cast<int>(view.text.size()) / field_width,
                                 field_width, implied_decimals, samples);
    std::size_t at = static_cast<std::size_t>(j * field_width);
    for (; j < fields_per_record; ++j)
      if (!decode_real_field(view, at, field_width, implied_decimals, samples[j])) break;
    if (j == fields_per_record) {
      reader_advance(r, at);
      completed = reader_skip_line(r, view);
    }
    r.end_of_file = !completed;
  }
  io_end_formatted();
  return completed;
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
  reader_open(r, open_component(trimmed_name(name)), unit_file, buffer);
  sys::prepare_memory(buffer, sizeof buffer);

  for (int k = 0; k < header_lines_before_shown; ++k) skip_record(r);
  const text_field line = read_text_field(r);
  console_line({std::string_view(line.data(), line.size())});
  for (int k = 0; k < header_lines_after_shown; ++k) skip_record(r);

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
