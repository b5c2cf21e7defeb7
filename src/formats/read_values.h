#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "formats/fixed_fields.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// A run of fixed-width values whose count a header states: header values
// and samples alike, in every family that counts them. Fields are cut by their width, so integers
// that run together ("-2378638-2378638") come apart.

namespace cdmg2csv::volumes {

/// Reads `count` values from lines[at] on into `fields` (trimmed views),
/// `layout.per_line` to a line, leaving `at` on the line after the last.
/// A field that is no decimal, a blank one before the last, a line too
/// wide, cut short or short of fields with more to come, fails located. A
/// line for which `ends` is true, or the end of the text, before `count`
/// leaves `fields` short, for the caller to judge. Where `more` is not
/// null, fields past `count` on its last line are counted into `*more`;
/// else they fail the line as too wide.
volume_error read_values(const text_lines& lines, std::size_t& at, block_layout layout,
                         std::size_t count, std::vector<std::string_view>& fields,
                         bool (*ends)(std::string_view line), long long* more = nullptr);

/// block_cut_short at lines[at] (the end of the text where past it): the
/// values of `what` of channel `channel` end after `found` of `stated`.
volume_error values_cut_short(const text_lines& lines, std::size_t at, int channel,
                              std::string_view what, std::size_t found, long long stated);

/// The fields the lines from lines[at] on still hold, by `layout`'s width,
/// blank ones and lines of NUL padding aside: values after a stated count,
/// which a reader does not convert.
long long fields_after(const text_lines& lines, std::size_t at, block_layout layout);

}  // namespace cdmg2csv::volumes
