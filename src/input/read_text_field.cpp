#include "input/read_text_field.h"

#include <algorithm>
#include <string_view>

#include "io/io_fatal.h"

namespace cdmg2csv {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Passes over what is left of the record up to its terminator; false, at
// the first character that is not a blank.
bool rest_is_blank(record_reader& r) {
  for (;;) {
    const record_view v = reader_view(r, text_field_width);
    if (v.text.find_first_not_of(' ') != std::string_view::npos) return false;
    reader_advance(r, v.text.size());
    if (v.at_terminator || v.at_end) return true;
  }
}

text_field read_field(record_reader& r, bool whole_name) {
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
  if (whole_name && !v.at_terminator && !rest_is_blank(r))
    io_fatal(context::fmt, io_error::program(own_error::name_too_long));
  if (!reader_skip_line(r, v)) r.end_of_file = true;
  io_end_formatted();
  return field;
}

}  // namespace

text_field read_text_field(record_reader& r) {
  return read_field(r, false);
}

text_field read_name(record_reader& r) {
  return read_field(r, true);
}

void skip_byte_order_mark(record_reader& r) {
  // The state of the read that follows, should this one fail.
  io_begin(r.unit, format_text_field, direction::reading);
  if (!r.end_of_file && reader_view(r, text_field_width).text.starts_with(byte_order_mark))
    reader_advance(r, byte_order_mark.size());
}

}  // namespace cdmg2csv
