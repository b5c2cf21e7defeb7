#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "workers/shared_options.h"

namespace cdmg2csv::volumes {

/// What cdmg2csv-volumes was asked to do.
struct volumes_options : workers::shared_options {
  std::vector<std::string> paths;  // volumes, and folders to walk at any depth
};

using parsed_volumes_arguments = workers::parsed_arguments<volumes_options>;

/// Reads the command line (without the program's name).
parsed_volumes_arguments parse_volumes_arguments(const std::vector<std::string_view>& arguments);

/// What --help prints.
std::string_view volumes_usage_text();

}  // namespace cdmg2csv::volumes
