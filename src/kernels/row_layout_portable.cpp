// The portable row kernel: each value laid out from the tables of columns,
// as render_fixed lays out its common values, each field of its known width
// so that the compiler writes its columns with a few stores.
#include <initializer_list>

#include "kernels/kernel_entries.h"
#include "kernels/thousandths_columns.h"

namespace cdmg2csv::kernel_entries {
namespace {

using thousandths_columns::lay_out_value;

// A row whose four values the tables cover; false, with the row partly
// written, otherwise.
bool lay_out_row(char* out, float t, float x, float y, float z) {
  if (!lay_out_value(t, time_width, out)) return false;
  out += time_width;
  for (const float v : {x, y, z}) {
    *out++ = ',';
    if (!lay_out_value(v, value_width, out)) return false;
    out += value_width;
  }
  for (std::size_t k = 0; k + 1 < sizeof row_end; ++k) *out++ = row_end[k];
  return true;
}

}  // namespace

int lay_out_rows_portable(char* out, int first, int count, float time_step, const float* x,
                          const float* y, const float* z) noexcept {
  for (int i = 0; i < count; ++i, out += row_length) {
    const int k = first + i;
    if (!lay_out_row(out, static_cast<float>(k) * time_step, x[k], y[k], z[k])) return i;
  }
  return count;
}

}  // namespace cdmg2csv::kernel_entries
