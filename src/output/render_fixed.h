#pragma once

namespace cdmg2csv {

/// Writes `value` into exactly `width` characters of `out`, right-aligned with
/// `decimals` decimals: the text "%#.*f" gives for the value as a double,
/// with a minus sign only if a nonzero digit shows, and `width` asterisks
/// when it does not fit. Exact halfway cases round to even, as that
/// conversion does. No terminating NUL. `width` at most 40, `decimals` at
/// most 9.
void render_fixed(float value, int width, int decimals, char* out) noexcept;

}  // namespace cdmg2csv
