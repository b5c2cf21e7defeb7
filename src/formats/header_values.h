#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/volume.h"

// Values of a numeric header by position, where a family's headers hold
// its facts at fixed places, and the facts made of them.

namespace cdmg2csv::volumes {

/// Value `position` (1-based) of `fields` as written, where stated: not
/// past the end, and not `unknown`, the value the file writes for "not known".
std::optional<std::string_view> header_value(const std::vector<std::string_view>& fields,
                                             std::size_t position, double unknown);

/// The station's coordinates, in degrees north and east, from header values
/// as written; each left unset where not stated.
void set_coordinates(volume& v, std::optional<std::string_view> latitude,
                     std::optional<std::string_view> longitude);

}  // namespace cdmg2csv::volumes
