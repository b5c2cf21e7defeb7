#include "output/render_row.h"

#include <cstring>

#include "constants.h"
#include "kernels/kernels.h"
#include "output/render_fixed.h"

namespace cdmg2csv {

// The kernels lay out the rows of the store: their times fit the time's
// field.
static_assert((store_size - 1) * static_cast<double>(dt) < 999.0);

void render_row(char* out, float t, float x, float y, float z) noexcept {
  const float values[4] = {t, x, y, z};
  const int widths[4] = {time_width, value_width, value_width, value_width};
  for (int k = 0; k < 4; ++k) {
    render_fixed(values[k], widths[k], table_decimals, out);
    out += widths[k];
    if (k < 3) *out++ = ',';
  }
  std::memcpy(out, row_end, sizeof row_end - 1);
}

void render_rows(char* out, int first, int count, float time_step, const float* x, const float* y,
                 const float* z) noexcept {
  const auto lay_out_rows = kernels().lay_out_rows;
  for (int i = first, end = first + count; i < end; ++i, out += row_length) {
    const int laid_out = lay_out_rows(out, i, end - i, time_step, x, y, z);
    i += laid_out;
    out += laid_out * row_length;
    // A row the kernel's tables do not cover: a value of a thousand or more
    // once rounded, which may still fit its field.
    if (i < end) render_row(out, static_cast<float>(i) * time_step, x[i], y[i], z[i]);
  }
}

}  // namespace cdmg2csv
