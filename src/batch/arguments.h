#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "constants.h"

namespace cdmg2csv::batch {

/// What the batch converter was asked to do.
struct batch_options {
  int jobs = 0;                     // conversions at once; 0 for one per processor
  std::string catalog;              // the catalog's file name; empty for none
  bool resume = false;              // skip what the catalog lists as converted and unchanged
  std::string folder;               // where the records are, at any depth
  std::string endings[components];  // of the x, y and z components' file names
};

enum class request { convert, help, version, worker, misuse };

struct parsed_arguments {
  request what = request::misuse;
  batch_options options;
  std::string error;  // with misuse: what is wrong, for the user
};

/// The most conversions at once that -j takes.
inline constexpr int max_jobs = 256;

/// Reads the value of -j: a number of conversions from 1 to max_jobs.
bool read_jobs(std::string_view text, int& jobs);

/// Reads the command line (without the program's name). Checks what can be
/// checked without looking at files: the option values and the endings.
parsed_arguments parse_arguments(const std::vector<std::string_view>& arguments);

/// What --help prints.
std::string_view usage_text();

}  // namespace cdmg2csv::batch
