// The row kernels, each on the same values: every row they lay out is the
// row render_row writes, and they stop only at a row whose values their
// tables do not cover.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "constants.h"
#include "support/kernel_paths.h"
#include "kernels/kernels.h"
#include "kernels/row_values.h"
#include "support/every_float.h"
#include "output/render_row.h"

namespace cdmg2csv {
namespace {

// Whether the tables cover a value of a ten-column field: below a million
// thousandths once rounded.
bool covered(float v) {
  return std::fabs(static_cast<double>(v) * 1000.0) < 999999.5;
}

std::string reference_row(int i, float time_step, const float* x, const float* y, const float* z) {
  std::string s(static_cast<std::size_t>(row_length), '?');
  render_row(s.data(), static_cast<float>(i) * time_step, x[i], y[i], z[i]);
  return s;
}

using RowLayout = KernelPath;

TEST_P(RowLayout, SameAsRenderRowAndStopsOnlyWhereItMust) {
  std::mt19937 random(1412);
  static float x[store_size], y[store_size], z[store_size];
  fill_with_row_values(random, x, y, z, store_size);
  std::string rows(static_cast<std::size_t>(store_size * row_length), '?');
  for (int i = 0; i < store_size;) {
    const int laid_out =
        kernels().lay_out_rows(rows.data() + i * row_length, i, store_size - i, dt, x, y, z);
    for (int k = i; k < i + laid_out; ++k)
      ASSERT_EQ(reference_row(k, dt, x, y, z),
                rows.substr(static_cast<std::size_t>(k * row_length), row_length))
          << "row " << k;
    i += laid_out;
    if (i == store_size) break;
    ASSERT_FALSE(covered(x[i]) && covered(y[i]) && covered(z[i]))
        << "stopped at row " << i << ", which the tables cover: " << x[i] << " " << y[i] << " "
        << z[i];
    ++i;
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, RowLayout, ::testing::ValuesIn(kernel_paths()), kernel_path_name);

// Every float the tables cover in each place of a row, on every kernel path,
// against render_row: a few minutes of work, so only when asked for with
// CDMG2CSV_EXHAUSTIVE=1. The value stands in x, negated in y, and beside a
// value of another size in z; its magnitude, where below 999, is the time's
// step of row 1.
TEST(RowLayoutExhaustive, EveryFloat) {
  if (std::getenv("CDMG2CSV_EXHAUSTIVE") == nullptr) GTEST_SKIP() << "set CDMG2CSV_EXHAUSTIVE=1";
  for (const kernel_path& path : kernel_paths()) {
    use_portable_kernels(path.portable);
    SCOPED_TRACE(kernels().name);
    EXPECT_EQ(0u, failures_over_every_float([] {
                struct check {
                  char got[2 * row_length];
                  char want[row_length];
                  bool operator()(float v) {
                    if (!covered(v)) return true;
                    const float step = std::fabs(v) < 999.0f ? std::fabs(v) : 0.0f;
                    const float x[2] = {0, v}, y[2] = {0, -v}, z[2] = {0, v / 1024.0f};
                    if (kernels().lay_out_rows(got, 1, 1, step, x, y, z) != 1) return false;
                    render_row(want, step, x[1], y[1], z[1]);
                    return std::memcmp(got, want, row_length) == 0;
                  }
                };
                return check{};
              }));
  }
  use_portable_kernels(false);
}

}  // namespace
}  // namespace cdmg2csv
