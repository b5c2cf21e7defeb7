/*
 * Sizes an archive's inflation allowance from its file size and counts it down as callers take
 * bytes; the count stops at zero.
 */
#include "zip/inflate_budget.h"

#include <algorithm>
#include <limits>

namespace cdmg2csv::zip {

namespace {

std::uint64_t budget_of(std::uint64_t file_size) {
  constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  // Saturates at the uint64 maximum where the product would overflow.
  const std::uint64_t scaled =
      file_size > largest / inflate_budget_ratio ? largest : file_size * inflate_budget_ratio;
  return std::max(min_inflate_budget, scaled);
}

}  // namespace

inflate_budget::inflate_budget(std::uint64_t file_size)
    : total_(budget_of(file_size)), remaining_(total_) {}

void inflate_budget::take(std::uint64_t bytes) {
  remaining_ -= std::min(bytes, remaining_);
}

}  // namespace cdmg2csv::zip
