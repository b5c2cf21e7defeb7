#pragma once

#include <string_view>

#include "formats/volume.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// The analog RAW layout: first line "UNCORRECTED ACCELEROGRAM DATA" as V1,
// but no count line: after the headers come time/value pairs, ten fields of
// 7 columns to a line ("   .000   .016   .005   .016 ..."), times uneven, up
// to the channel's end line. The points are stated as "NO. OF POINTS =
// 12080", the units as "UNITS OF UNCOR ACCEL ARE SEC AND G/10.", the peak as
// "MAX  =  -.055 G, AT  15.992 SEC." (in g, not the data's g/10).

namespace cdmg2csv::volumes::csmip {

/// Whether `head`, a volume's start, is a RAW: its first line, and no count
/// line before the first end line.
bool is_raw(std::string_view head);

/// Reads every channel's pairs; fails, located, on the first channel that
/// cannot be read whole.
volume_error read_raw(const text_lines& lines, volume& v);

}  // namespace cdmg2csv::volumes::csmip
