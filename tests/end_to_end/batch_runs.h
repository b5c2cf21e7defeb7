#pragma once

#include <string>
#include <vector>

#include "end_to_end/program.h"

namespace cdmg2csv::testing {

/// The batch converter run with `arguments`.
run_options batch(std::vector<std::string> arguments);

/// The endings of the bundled example's components.
std::vector<std::string> endings();

/// `before`, then the folder and the three endings.
std::vector<std::string> batch_arguments(std::vector<std::string> before,
                                         const std::string& folder = "data");

/// Writes `content` at `path` under `root`, making the folders on the way.
void put(const std::string& root, const std::string& path, const std::string& content);

/// The catalog's first row, with its line end.
std::string catalog_header_line();

}  // namespace cdmg2csv::testing
