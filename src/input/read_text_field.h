#pragma once

#include "input/record_reader.h"
#include "types.h"

namespace cdmg2csv {

/// Reads one record as text: its first 80 characters, blank-filled. A file
/// that ends before the record's terminator or the 80th character, or that
/// had already ended, ends the run.
text_field read_text_field(record_reader& r);

}  // namespace cdmg2csv
