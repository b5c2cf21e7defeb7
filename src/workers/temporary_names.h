#pragma once

#include <string_view>

// How the archive programs name what they write before it is whole: the
// name of what it will be, then this. Renamed into place once whole, and
// removed where it is not.

namespace cdmg2csv::workers {

inline constexpr std::string_view partial_suffix = ".partial";

}  // namespace cdmg2csv::workers
