#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "formats/csmip/count_line.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// A data block: lines of fixed-width fields after a count line (or after the
// headers, for time/value pairs), up to the next count line or the end line.
// Fields are cut by their width, so glued fields ("-.0003551-999.00000")
// come apart, and every field is checked to be a decimal.

namespace cdmg2csv::volumes::csmip {

/// The layout a line of right-justified fields shows: the width is where its
/// first number ends ("   .000   .016" is 7), the fields to a line as many as
/// fill it. Zero when the line holds no number.
block_layout layout_of_line(std::string_view line);

/// How many fields to make room for at first: `wanted`, but no more than the
/// lines left could hold at a few to a line, so that a count line stating
/// absurdly many points costs nothing before the data show it is wrong.
std::size_t field_room(const text_lines& lines, std::size_t at, std::size_t wanted);

/// Whether the line is a channel's end line ("/&  ----  End of Data ...").
bool is_end_line(std::string_view line);

/// Steps over a channel's end line at lines[at]; no_end_line, located,
/// where something else stands there or the text has ended.
volume_error take_end_line(const text_lines& lines, std::size_t& at, int channel);

/// The failure of a block that ended at lines[at] after `found` of the
/// `stated` points of channel `channel`'s series `kind`.
volume_error cut_short_block(const text_lines& lines, std::size_t at, int channel, series_kind kind,
                             long long found, long long stated);

/// Reads fields from lines[at] on into `fields` (trimmed views), leaving `at`
/// on the line that ended the block: a count line, an end line, or the end
/// of the text; past `wanted` fields, also any line that is not wholly
/// decimals. A field within the first `wanted` that is no decimal, or a line
/// short of fields where more follow, is not_a_number, located at the
/// field's columns with its text as written. Never reads a line twice, never
/// pads: fewer fields than wanted is for the caller to judge.
volume_error read_block(const text_lines& lines, std::size_t& at, block_layout layout,
                        std::size_t wanted, std::vector<std::string_view>& fields);

}  // namespace cdmg2csv::volumes::csmip
