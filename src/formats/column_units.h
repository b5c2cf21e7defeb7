#pragma once

#include <string>
#include <string_view>

// How a unit as a file writes it is spelled in a column's name.

namespace cdmg2csv::volumes {

/// The column spelling of a unit as written: lower case, "sec" as "s", a
/// second "/s" as "2", other separators as "_" ("cm/sec/sec" and "cm/sec2"
/// are "cm_s2", "G/10" is "g_10").
std::string column_units(std::string_view units_text);

}  // namespace cdmg2csv::volumes
