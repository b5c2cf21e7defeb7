#include "input/read_text_field.h"

#include <algorithm>

#include "io/io_fatal.h"

namespace cdmg2csv {

text_field read_text_field(record_reader& r) {
  io_begin(r.unit, format_text_field, direction::reading);
  if (r.end_of_file) io_fatal(context::read_start, io_error::end_of_file());
  const record_view v = reader_view(r, text_field_width);
  if (v.at_end && v.text.size() < text_field_width) {
    r.end_of_file = true;
    io_fatal(context::fmt, io_error::end_of_file());
  }
  text_field field;
  field.fill(' ');
  std::copy(v.text.begin(), v.text.end(), field.begin());
  reader_advance(r, v.text.size());
  if (!reader_skip_line(r, v)) r.end_of_file = true;
  io_end_formatted();
  return field;
}

}  // namespace cdmg2csv
