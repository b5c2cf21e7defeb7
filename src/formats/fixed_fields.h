#pragma once

#include <cstddef>
#include <string_view>

#include "formats/volume_error.h"

// Lines of fixed-width, right-justified fields, as Fortran writes them in
// every family: the layout a format tag states, and the failures of a line
// that breaks it, located at the columns where it does.

namespace cdmg2csv::volumes {

/// The fields of a block's lines: `width` columns each, `per_line` to a
/// full line; zero where the file does not say. `decimals` the digits after
/// the point the tag states, -1 where it states none (integers, "(10I8)").
struct block_layout {
  std::size_t width = 0;
  std::size_t per_line = 0;
  int decimals = -1;
};

/// "(8f9.6)", "(10I8)", "(1E15.6)": fields to a line, a letter of I, F, E,
/// G or D in either case, the width, and the decimals. Zero layout when
/// `token` is no such tag.
block_layout format_tag(std::string_view token);

/// A piece of a line without its blanks: the leading ones a right-justified
/// field has, and trailing ones only where there are (rare).
std::string_view field_text(std::string_view piece);

/// not_a_number at the `width` columns from 0-based `column` of line
/// `line_number`, quoting `text`.
volume_error bad_field(std::size_t line_number, std::size_t column, std::size_t width,
                       std::string_view text);

/// line_too_wide for a line longer than its fields: the field that no
/// longer fits, located where a character pushed it along.
volume_error too_wide(std::size_t line_number, std::string_view line, block_layout layout);

/// line_cut_short for a line that ends inside a field (at `used` columns).
volume_error cut_short(std::size_t line_number, std::size_t used, block_layout layout);

/// short_line for a line of `taken` fields, fewer than its layout's, within
/// a block that goes on.
volume_error short_line(std::size_t line_number, std::size_t taken, block_layout layout);

}  // namespace cdmg2csv::volumes
