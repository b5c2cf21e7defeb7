#pragma once

#include <cstddef>
#include <string_view>

#include "formats/cosmos/cosmos_format.h"
#include "formats/fixed_fields.h"
#include "formats/volume.h"
#include "formats/volume_error.h"

// The lines that say what follows them: a record's first line (its text
// lines), the headers' and the comments' label lines (how many values, in
// what format), and a data line (points, quantity, units and format):
//   "Raw acceleration counts   (Format v01.20 with 13 text lines)"
//   " 100 Real-header values follow on  20 lines, Format =(5F15.6)"
//   "  2 Comment line(s) follow, each starting with a "|":"
//   "   13400 acceleration pts, approx  67 secs, units=g.     (02)Format=(8f9.6)"

namespace cdmg2csv::volumes::cosmos {

/// Whether `line` is a record's first line: it states the format and its
/// text lines.
bool is_first_line(std::string_view line);

/// The text lines a record's first line states; 0 where it states none (or
/// more than a text header may have).
long long text_line_count(std::string_view line);

/// The whole number a line begins with (after blanks); -1 where none.
long long leading_count(std::string_view line);

/// The layout of the format tag after "Format" ("Format= (10I8)", "Format
/// =(5F15.6)", "Format=(8F10.5)"); zero where none.
block_layout format_after_label(std::string_view line);

/// A header's label line: whether `line` has `label`, a count and a format.
bool read_label_line(std::string_view line, std::string_view label, long long& count,
                     block_layout& layout);

struct data_line {
  long long points = 0;
  series_kind kind = series_kind::acceleration;
  bool kind_stated = false;     // whether its words say the quantity
  std::string_view units_text;  // as written, without a closing point: "cm/sec2", "g", "counts"
  int units_code = -1;
  std::string_view units_column;  // the code's column spelling
  block_layout layout;
};

/// The known units code `code`; null where it is none.
const units_code* known_units(long long code);

/// Whether `line` is a data line: it begins with a whole number and says
/// "pts".
bool is_data_line(std::string_view line);

/// Reads a data line (`line_number` 1-based, for the error): bad_label_line
/// without points, units code or format; unknown_units for a code that is
/// none known.
volume_error parse_data_line(std::string_view line, std::size_t line_number, data_line& out);

/// Whether `line` ends a record: "End-of-data for ...", "/& ... End of data ...".
bool is_end_line(std::string_view line);

}  // namespace cdmg2csv::volumes::cosmos
