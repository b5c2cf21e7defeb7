#pragma once

#include <string_view>

#include "formats/volume.h"
#include "formats/volume_error.h"
#include "formats/volume_text.h"

// An SMC file: one channel, at its stated rate, or as time/value pairs
// where the rate is unknown (a record digitised from film).

namespace cdmg2csv::volumes::smc {

/// Whether `line`, a file's first, names an SMC data type: "1 UNCORRECTED
/// ACCELEROGRAM", "2 CORRECTED ACCELEROGRAM".
bool is_smc_first_line(std::string_view line);

/// Reads the file's channel into `v`; fails, located, where the headers'
/// counts are not met.
volume_error read_smc(const text_lines& lines, volume& v);

}  // namespace cdmg2csv::volumes::smc
