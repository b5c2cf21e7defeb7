#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "constants.h"

namespace cdmg2csv::batch {

/// The options both batch programs take besides their own words.
struct shared_options {
  int jobs = 0;         // conversions at once; 0 for one per processor
  std::string catalog;  // the catalog's file name; empty for none
  bool resume = false;  // skip what the catalog lists as converted and unchanged
};

/// What the batch converter was asked to do.
struct batch_options : shared_options {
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

/// What reading one word as a shared option came to.
enum class shared_option {
  none,     // not one of them: the program's own word
  taken,    // an option, with its value if it takes one
  help,     // --help or -h
  version,  // --version
  worker,   // --worker, alone: the program serves as a worker
  misuse,   // an option with a bad or missing value: `error` says which
};

/// Reads arguments[k] as an option both batch programs take, moving `k`
/// past a value it takes; says what it was.
shared_option read_shared_option(const std::vector<std::string_view>& arguments, std::size_t& k,
                                 shared_options& o, std::string& error);

/// Reads the command line (without the program's name). Checks what can be
/// checked without looking at files: the option values and the endings.
parsed_arguments parse_arguments(const std::vector<std::string_view>& arguments);

/// What --help prints.
std::string_view usage_text();

}  // namespace cdmg2csv::batch
