#pragma once

#include <string_view>
#include <vector>

#include "formats/volume.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// The counted layouts, V1 (uncorrected) and V2 (corrected): each channel's
// headers, then series that each open with a count line
//   " 13200 Accelerogram points at 200 pts/sec in units of g .  Format: (8f9.6)"
//   " 12000 points of accel data equally spaced at  .005 sec, in cm/sec2. (8f10.6)"
// then the channel's end line. A V1 channel holds its acceleration, its peak
// stated as "Max  =   .079 g , at  30.590 sec."; a V2 channel acceleration,
// velocity and displacement, their peaks as "Peak acceleration =  77.280
// cm/sec/sec  at 30.585  sec.". After the headers only blank lines may stand
// between the series and the end line; each series' points and step come
// from its count line, its field width from the count line's format tag or,
// without one, from its first line's layout; its values end at the next
// count line or the channel's end line. A reader fails, located, on the
// first channel that cannot be read whole: a series missing is a failure,
// never a table without it.

namespace cdmg2csv::volumes::csmip {

/// Whether `head`, a volume's start, is a V1: its first line, and a count
/// line before the first end line (what tells it from a RAW).
bool is_v1(std::string_view head);
volume_error read_v1(const text_lines& lines, volume& v);

/// Whether `head` is a V2: its first line.
bool is_v2(std::string_view head);
volume_error read_v2(const text_lines& lines, volume& v);

/// Whether a count line comes before the first end line of `head`.
bool has_count_line(std::string_view head);

}  // namespace cdmg2csv::volumes::csmip
