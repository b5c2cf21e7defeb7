#pragma once

#include "formats/volume.h"
#include "formats/volume_error.h"

// The last word on a channel read whole, whatever its family: whether its
// table can be written, before it joins the volume.

namespace cdmg2csv::volumes {

/// Adds `c` to `v`. times_beyond when k × dt of its last row would not fit
/// the exact arithmetic of the times; repeated_channel when the volume has
/// a channel of its table's number already, as two tables of one name
/// cannot be written.
volume_error add_channel(channel c, volume& v);

}  // namespace cdmg2csv::volumes
