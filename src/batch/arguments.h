#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "constants.h"
#include "workers/shared_options.h"

namespace cdmg2csv::batch {

/// What the batch converter was asked to do.
struct batch_options : workers::shared_options {
  std::string folder;               // where the records are, at any depth
  std::string endings[components];  // of the x, y and z components' file names
};

using parsed_arguments = workers::parsed_arguments<batch_options>;
using workers::request;

/// Reads the command line (without the program's name). Checks what can be
/// checked without looking at files: the option values and the endings.
parsed_arguments parse_arguments(const std::vector<std::string_view>& arguments);

/// What --help prints.
std::string_view usage_text();

}  // namespace cdmg2csv::batch
