#pragma once

#include "kernels/thousandths_columns.h"

namespace cdmg2csv {

namespace render_detail {
/// render_fixed for every value the tables do not cover.
void render_rare(float value, int width, int decimals, char* out) noexcept;
}  // namespace render_detail

/// Writes `value` into exactly `width` characters of `out`, right-aligned with
/// `decimals` decimals: the text "%#.*f" gives for the value as a double,
/// with a minus sign only if a nonzero digit shows, and `width` asterisks
/// when it does not fit. Exact halfway cases round to even, as that
/// conversion does. No terminating NUL. `width` at most 40, `decimals` at
/// most 9.
inline void render_fixed(float value, int width, int decimals, char* out) noexcept {
  // The table's three decimals and fewer than 1000 once rounded, by far the
  // most common: two small tables give the digits.
  if (decimals == 3 && width >= 7 && thousandths_columns::lay_out_value(value, width, out)) return;
  render_detail::render_rare(value, width, decimals, out);
}

}  // namespace cdmg2csv
