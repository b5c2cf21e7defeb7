#pragma once

#include "formats/volume.h"
#include "formats/volume_error.h"

// The step every reader takes once a channel is read.

namespace cdmg2csv::volumes::csmip {

/// Adds a channel read whole to the volume, taking the station's facts from
/// the first. repeated_channel when the volume has its number already, as
/// two tables of one name cannot be written.
volume_error add_channel(channel c, volume& v);

}  // namespace cdmg2csv::volumes::csmip
