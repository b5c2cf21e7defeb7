#pragma once

#include <cstdint>

namespace cdmg2csv {

/// digits × 10^power, rounded correctly to double and that double to float,
/// as a field's value is defined. Values beyond the float range become
/// infinity.
float decimal_to_float(std::uint64_t digits, int power) noexcept;

}  // namespace cdmg2csv
