#pragma once

#include <string_view>

#include "formats/volume.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// A file of the NGA database: one channel of one series at a stated step.

namespace cdmg2csv::volumes::peer {

/// Whether `head` (the file's first lines) is such a file: its first line
/// begins "PEER" or its fourth states "NPTS=" and "DT=".
bool is_peer(std::string_view head);

/// The quantity the third line of `head` names: acceleration unless it says
/// velocity or displacement.
series_kind quantity_of(std::string_view head);

/// Reads the file's one channel into `v`: the points and step of line 4,
/// the quantity and units of line 3, the event, station and component of
/// line 2. Values past the stated points are counted, not converted.
volume_error read_peer(const text_lines& lines, volume& v);

}  // namespace cdmg2csv::volumes::peer
