/*
 * Passes over one record, first marking the operation as list I/O reading for any diagnostic.
 */
#include "input/skip_record.h"

#include "io/io_fatal.h"

namespace cdmg2csv {

void skip_record(record_reader& r) {
  io_begin(r.unit, format_list_io, direction::reading);
  // A record read earlier met the end of the file.
  if (r.end_of_file) io_fatal(context::read_start, io_error::end_of_file());
  if (!reader_skip_line(r)) r.end_of_file = true;
}

}  // namespace cdmg2csv
