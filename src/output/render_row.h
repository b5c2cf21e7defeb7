#pragma once

namespace cdmg2csv {

/// Writes one table row at `out`: the time, then x, y and z, each
/// render_fixed in its columns, separated by commas and ended by the row's
/// line end; row_length characters in all.
void render_row(char* out, float t, float x, float y, float z) noexcept;

}  // namespace cdmg2csv
