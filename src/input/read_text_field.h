#pragma once

#include "input/record_reader.h"
#include "types.h"

namespace cdmg2csv {

/// Reads one record as text: its first 80 characters, blank-filled. A file
/// that ends before the record's terminator or the 80th character, or that
/// had already ended, ends the run.
text_field read_text_field(record_reader& r);

/// Reads one record as a file name: as read_text_field, but a record that
/// holds anything but blanks after its 80th character ends the run, as the
/// name cut there could name another file.
text_field read_name(record_reader& r);

/// Passes over a UTF-8 byte-order mark at the reader's position, as Windows
/// editors begin a text file: it is never part of a name.
void skip_byte_order_mark(record_reader& r);

}  // namespace cdmg2csv
