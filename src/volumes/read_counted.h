#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "volumes/volume.h"
#include "volumes/volume_error.h"
#include "volumes/volume_text.h"

// The channels of V1 and V2 volumes: headers, then series that each open
// with a count line, then the channel's end line. The layouts differ only in
// the series they hold and the labels of their stated peaks, which the
// reader of each layout gives.

namespace cdmg2csv::volumes {

/// Sets the stated peak of each series of a channel from its text header.
using find_peaks = void (*)(channel& c);

/// Reads every channel of `lines` into `v`, in order. After a channel's
/// headers come its series, each opened by a count line, of the `kinds` the
/// layout holds, in that order, then its end line; only blank lines may
/// stand between. Each series' points and step come from its count line,
/// its field width from the count line's format tag or, without one, from
/// its first line's layout; its values end at the next count line or the
/// channel's end line. Fails, located, on the first channel that cannot be
/// read whole: a series missing is a failure, never a table without it.
volume_error read_counted_channels(const text_lines& lines, volume& v,
                                   std::span<const series_kind> kinds, find_peaks peaks);

/// Whether a count line comes before the first end line of `head` (the
/// volume's start): how a V1 volume differs from a RAW one, whose first
/// lines are alike.
bool has_count_line(std::string_view head);

}  // namespace cdmg2csv::volumes
