#pragma once

#include <cstdint>

#include "zip/zip_limits.h"

namespace cdmg2csv::zip {

/// The bytes an archive file and every archive nested in it may still
/// inflate to, together, so that a zip of zips cannot multiply what it
/// inflates to by nesting. The caller makes one for each archive file it
/// reads and passes it, by reference, to every extraction and peek of that
/// archive and of the archives nested in it.
class inflate_budget {
 public:
  /// The budget of an archive file of `file_size` bytes: the larger of
  /// min_inflate_budget and inflate_budget_ratio times `file_size`.
  explicit inflate_budget(std::uint64_t file_size);

  /// What the budget started at.
  [[nodiscard]] std::uint64_t total() const { return total_; }
  /// What is left of it.
  [[nodiscard]] std::uint64_t remaining() const { return remaining_; }
  /// Whether `bytes` more fit in what is left.
  [[nodiscard]] bool allows(std::uint64_t bytes) const { return bytes <= remaining_; }
  /// Takes `bytes` from what is left, or all that is left if fewer.
  void take(std::uint64_t bytes);

 private:
  std::uint64_t total_;
  std::uint64_t remaining_;
};

}  // namespace cdmg2csv::zip
