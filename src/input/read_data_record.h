#pragma once

#include "input/record_reader.h"

namespace cdmg2csv {

/// Reads one data record into samples[0..7]: its fields_per_record fields,
/// each decoded as decode_real_field decodes it. Returns whether the record
/// was completed, i.e. its line feed passed; the values of an incomplete
/// one stay stored, and the reader is then at the end of its file
/// (`end_of_file` set). A field with an unexpected character ends the run.
bool read_data_record(record_reader& r, float* samples);

}  // namespace cdmg2csv
