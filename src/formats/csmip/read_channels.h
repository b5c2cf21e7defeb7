#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "formats/volume.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// The steps every reader takes between channels.

namespace cdmg2csv::volumes::csmip {

/// The index of the first line from `at` on that is not blank.
std::size_t skip_blank_lines(const text_lines& lines, std::size_t at);

/// Adds a channel read whole to the volume, taking the station's facts from
/// the first. repeated_channel when the volume has its number already, as
/// two tables of one name cannot be written.
volume_error add_channel(channel c, volume& v);

}  // namespace cdmg2csv::volumes::csmip
