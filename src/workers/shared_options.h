#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The options both archive programs take besides their own words, read by
// one function, and what they come to.

namespace cdmg2csv::workers {

/// The options both archive programs take.
struct shared_options {
  int jobs = 0;         // conversions at once; 0 for one per processor
  std::string catalog;  // the catalog's file name; empty for none
  bool resume = false;  // skip what the catalog lists as converted and unchanged
};

/// The most conversions at once that -j takes.
inline constexpr int max_jobs = 256;

/// What a program was asked to do.
enum class request { convert, help, version, worker, misuse };

/// A command line read: what it asks, with the options of a program's
/// conversion, or what is wrong with it.
template <class program_options>
struct [[nodiscard]] parsed_arguments {
  request what = request::misuse;
  program_options options;
  std::string error;  // with misuse: what is wrong, for the user

  static parsed_arguments misuse(std::string why) {
    parsed_arguments p;
    p.error = std::move(why);
    return p;
  }
};

/// What reading one word as a shared option came to.
enum class shared_option {
  none,     // not one of them: the program's own word
  taken,    // an option, with its value if it takes one
  help,     // --help or -h
  version,  // --version
  worker,   // --worker, alone: the program serves as a worker
  misuse,   // an option with a bad or missing value: `error` says which
};

/// Reads arguments[k] as an option both archive programs take, moving `k`
/// past a value it takes; says what it was.
[[nodiscard]] shared_option read_shared_option(const std::vector<std::string_view>& arguments,
                                               std::size_t& k, shared_options& o,
                                               std::string& error);

/// What a shared option other than none or taken asks the program to do.
[[nodiscard]] request request_of(shared_option s);

/// The conversions at once the options ask for: -j, or one per processor.
[[nodiscard]] int jobs_of(const shared_options& o);

}  // namespace cdmg2csv::workers
