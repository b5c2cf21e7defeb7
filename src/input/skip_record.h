#pragma once

#include "input/record_reader.h"

namespace cdmg2csv {

/// Passes over one record. Meeting the end of the file here is no failure,
/// but a file that had already ended is.
void skip_record(record_reader& r);

}  // namespace cdmg2csv
