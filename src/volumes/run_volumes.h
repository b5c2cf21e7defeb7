#pragma once

#include <string_view>
#include <vector>

namespace cdmg2csv::volumes {

/// The whole run of cdmg2csv-volumes, from its command line (without the
/// program's name); `program` is how it was started, for starting its
/// workers where the system cannot say. Returns the exit status: 0 if every
/// volume converted, 1 if any failed or the run was interrupted, 2 on
/// misuse, having converted nothing.
int run_volumes(std::string_view program, const std::vector<std::string_view>& arguments);

}  // namespace cdmg2csv::volumes
