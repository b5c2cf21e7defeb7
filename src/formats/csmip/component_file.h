#pragma once

#include <string_view>

// The component file of a single record, as cdmg2csv and cdmg2csv-batch
// read it: it begins as an uncorrected volume does, but is no volume.

namespace cdmg2csv::volumes::csmip {

/// Whether `text`, a whole file, is one: its first line begins as an
/// uncorrected volume's, but 39 header lines are followed by data lines of
/// at most eight 10-column numbers (the first whole, and all but one in a
/// thousand and one more), with no channel's end line anywhere.
bool is_component_file(std::string_view text);

}  // namespace cdmg2csv::volumes::csmip
