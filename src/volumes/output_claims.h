#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Where the inputs of a run would write their outputs, to find before any
// is converted the inputs that would write the same: a volume's outputs are
// named after its path (its stem), an archive's go under a folder of its
// own.

namespace cdmg2csv::volumes {

struct output_claim {
  std::string key;        // the stem, or the folder ending in '/'; as comparison_key makes it
  bool folder = false;    // claims everything under `key`
  std::size_t owner = 0;  // the caller's number for the input
};

/// A path as claims compare it: '/' for every separator, and where the
/// system takes names in either case, ASCII letters small.
[[nodiscard]] std::string comparison_key(std::string_view path);

/// The pairs of owners whose claims overlap: the same stem, a stem under a
/// folder claimed, or a folder under another. Each pair once, the first
/// owner the one whose claim sorts first.
[[nodiscard]] std::vector<std::pair<std::size_t, std::size_t>> clashes(
    std::vector<output_claim> claims);

}  // namespace cdmg2csv::volumes
