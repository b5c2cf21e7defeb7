#pragma once

namespace cdmg2csv {

/// Writes one table row at `out`: the time, then x, y and z, each
/// render_fixed in its columns, separated by commas and ended by the row's
/// line end; row_length characters in all.
void render_row(char* out, float t, float x, float y, float z) noexcept;

/// Writes `count` rows one after another at `out`: the rows of index
/// first to first + count - 1 (from 0), each with the time index * time_step
/// (in single precision) and the samples of that index; as render_row
/// writes each, the kernel laying out all it can, render_row the rest.
void render_rows(char* out, int first, int count, float time_step, const float* x, const float* y,
                 const float* z) noexcept;

}  // namespace cdmg2csv
