#pragma once

#include "formats/volume.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// A whole file: records back to back, each a channel's series, a channel
// whose acceleration, velocity and displacement come as records one after
// another made one channel.

namespace cdmg2csv::volumes::cosmos {

/// Reads every record of `lines` into `v`; fails on the first that cannot
/// be read whole.
volume_error read_cosmos(const text_lines& lines, volume& v);

}  // namespace cdmg2csv::volumes::cosmos
