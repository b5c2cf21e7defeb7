#pragma once

#include <string>
#include <string_view>

namespace cdmg2csv::workers {

/// A name as an output line shows it: control characters as \n, \r, \t or
/// \xHH; everything else as it is. One item is then one line, whatever its
/// name holds.
std::string escaped(std::string_view name);

}  // namespace cdmg2csv::workers
