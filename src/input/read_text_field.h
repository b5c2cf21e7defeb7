#pragma once

#include <array>
#include <string_view>

#include "constants.h"
#include "input/record_reader.h"

namespace cdmg2csv {

/// An 80-column text field, blank-filled: a header line or a file name.
using text_field = std::array<char, text_field_width>;

/// Reads one record as text: its first 80 characters, blank-filled. A file
/// that ends before the record's terminator or the 80th character, or that
/// had already ended, ends the run.
text_field read_text_field(record_reader& r);

/// The text field without its trailing blanks; leading blanks stay.
std::string_view trimmed_name(const text_field& field);

}  // namespace cdmg2csv
