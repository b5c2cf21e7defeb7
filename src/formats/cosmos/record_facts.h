#pragma once

#include <optional>
#include <string_view>

#include "formats/volume.h"
#include "formats/volume_error.h"

// What a record's headers state of its channel and its station, read into
// the model: from the integer and real headers by position, from the text
// header and the comments by label. A header value that is the record's
// unknown value is not stated.

namespace cdmg2csv::volumes::cosmos {

/// The unknown values the text header states ("unknown/unspecified:   -999,
/// -999.0"), integer and real; -999 where it states none.
void read_unknown_values(channel& c);

/// Integer or real header value `position` (1-based) as written, where stated.
std::optional<std::string_view> integer_value(const channel& c, std::size_t position);
std::optional<std::string_view> real_value(const channel& c, std::size_t position);

/// The quantity the integer header states (1, 2, 3); acceleration else.
series_kind parameter_kind(const channel& c);

/// The channel's step: real 62, in milliseconds, else real 34, in seconds.
/// no_step where neither is stated; step_too_long where it cannot be an
/// exact decimal of the times' arithmetic.
volume_error read_step(channel& c);

/// The channel's station channel, orientation, codes, location, filter
/// band and stated peaks.
void read_channel_facts(channel& c);

/// The station's facts from the channel's record: its code, name,
/// coordinates, elevation, instrument and start time.
void read_station_facts(const channel& c, volume& v);

}  // namespace cdmg2csv::volumes::cosmos
