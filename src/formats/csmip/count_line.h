#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/column_units.h"
#include "formats/fixed_fields.h"
#include "formats/volume.h"
#include "formats/volume_error.h"

// A count line opens a data block and states what it holds:
//   " 13200 Accelerogram points at 200 pts/sec in units of g .      Format: (8f9.6)"
//   " 12000 points of accel data equally spaced at  .005 sec, in cm/sec2. (8f10.6)"
//   " 3251 POINTS OF ACCEL DATA EQUALLY SPACED AT  .020 SEC.  (UNITS: CM/SEC/SEC)"
// Its words are found by what they are, not by where they stand.

namespace cdmg2csv::volumes::csmip {

struct count_line {
  long long points = 0;
  series_kind kind = series_kind::acceleration;
  std::string dt_text;  // as stated, leading zero added; from a rate, the exact step
  long long dt_scaled = 0;
  int dt_decimals = 0;
  std::string units_text;  // as written, e.g. "g", "cm/sec2", "CM/SEC/SEC"
  block_layout layout;     // from the format tag "(8f9.6)"; zero without one
};

/// Whether `line` is a count line: it begins with a whole number, says
/// "points" and "at" a step or rate. (" 12000 points of instrument- and
/// baseline-corrected ..." in a text header is no count line.)
bool is_count_line(std::string_view line);

/// Reads a count line (`line_number` 1-based, for the error). Fails with
/// bad_count_line when it states no points or no step, inexact_step when
/// its rate gives no exact decimal step.
volume_error parse_count_line(std::string_view line, std::size_t line_number, count_line& out);

}  // namespace cdmg2csv::volumes::csmip
