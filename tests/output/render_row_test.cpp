// A table row is its four fields as render_fixed lays each out, with the
// commas and the line end; many rows are laid out by a kernel where its
// tables cover them, by render_row where not.
#include "output/render_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "constants.h"
#include "support/kernel_paths.h"
#include "kernels/row_values.h"
#include "output/render_fixed.h"

namespace cdmg2csv {
namespace {

std::string row(float t, float x, float y, float z) {
  std::string s(static_cast<std::size_t>(row_length), '?');
  render_row(s.data(), t, x, y, z);
  return s;
}

TEST(RenderRow, FieldsCommasAndLineEnd) {
  EXPECT_EQ(std::string("  0.005,     1.500,    -0.250,     0.000") + row_end,
            row(0.005f, 1.5f, -0.25f, 0.0f));
}

// Many rows at once are the rows one by one, over every place in the store,
// whichever kernel lays them out.
using RenderRows = KernelPath;

TEST_P(RenderRows, SameAsRowByRow) {
  std::mt19937 random(1512);
  static float x[store_size], y[store_size], z[store_size];
  fill_with_row_values(random, x, y, z, store_size);
  // All at once, then in runs of an odd length, which start at odd places
  // and end with a row of their own.
  for (const int run : {store_size, 777}) {
    std::string rows(static_cast<std::size_t>(store_size * row_length), '?');
    for (int first = 0; first < store_size; first += run)
      render_rows(rows.data() + first * row_length, first, std::min(run, store_size - first), dt, x,
                  y, z);
    for (int k = 0; k < store_size; ++k)
      ASSERT_EQ(row(static_cast<float>(k) * dt, x[k], y[k], z[k]),
                rows.substr(static_cast<std::size_t>(k * row_length), row_length))
          << "row " << k << ", rendered in runs of " << run;
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, RenderRows, ::testing::ValuesIn(kernel_paths()),
                         kernel_path_name);

}  // namespace
}  // namespace cdmg2csv
