// A table row is its four fields as render_fixed lays each out, with the
// commas and the line end; the fields are worked out four at a time.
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
#include "output/every_float.h"
#include "output/render_fixed.h"

namespace cdmg2csv {
namespace {

std::string field(float v, int width) {
  std::string s(static_cast<std::size_t>(width), '?');
  render_fixed(v, width, table_decimals, s.data());
  return s;
}

std::string expected_row(float t, float x, float y, float z) {
  return field(t, time_width) + "," + field(x, value_width) + "," + field(y, value_width) + "," +
         field(z, value_width) + row_end;
}

std::string row(float t, float x, float y, float z) {
  std::string s(static_cast<std::size_t>(row_length), '?');
  render_row(s.data(), t, x, y, z);
  return s;
}

TEST(RenderRow, FieldsCommasAndLineEnd) {
  EXPECT_EQ(std::string("  0.005,     1.500,    -0.250,     0.000") + row_end,
            row(0.005f, 1.5f, -0.25f, 0.0f));
}

// Values near every edge the four-at-a-time path checks: the sign of a
// shown zero, the rounding of halves, three whole digits and the time's
// seven columns, then anything at all.
TEST(RenderRow, SameAsEachFieldAlone) {
  std::mt19937 random(1412);
  const float edges[] = {0.0f,    -0.0f,    0.0005f,   -0.0005f,  0.0004999f, -0.00050001f,
                         0.0625f, -0.0625f, 999.9994f, 999.9995f, -999.9995f, -99.9995f,
                         -100.0f, 164.955f, 1e6f,      -1e5f,     INFINITY,   NAN};
  for (int k = 0; k < 200000; ++k) {
    float v[4];
    for (float& x : v) {
      const auto pick = random() % 4;
      x = pick == 0 ? edges[random() % std::size(edges)]
          : pick == 1
              ? std::bit_cast<float>(static_cast<std::uint32_t>(random()))
              : static_cast<float>(std::ldexp(static_cast<double>(random() % 2000000) - 1e6, -10));
    }
    ASSERT_EQ(expected_row(v[0], v[1], v[2], v[3]), row(v[0], v[1], v[2], v[3]))
        << v[0] << " " << v[1] << " " << v[2] << " " << v[3];
  }
}

// Many rows at once are the rows one by one, over every place in the store.
TEST(RenderRows, SameAsRowByRow) {
  std::mt19937 random(1512);
  static float x[store_size], y[store_size], z[store_size];
  for (float* column : {x, y, z})
    for (int k = 0; k < store_size; ++k)
      column[k] =
          random() % 8 == 0
              ? std::bit_cast<float>(static_cast<std::uint32_t>(random()))
              : static_cast<float>(std::ldexp(static_cast<double>(random() % 2000000) - 1e6, -10));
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

// Every float the tables cover in each place of a row, against the fields
// laid out one at a time: a minute of work, so only when asked for with
// CDMG2CSV_EXHAUSTIVE=1. Rows with a larger value are laid out field by
// field by render_fixed itself; the edges between are in the tests above.
TEST(RenderRowExhaustive, EveryFloat) {
  if (std::getenv("CDMG2CSV_EXHAUSTIVE") == nullptr) GTEST_SKIP() << "set CDMG2CSV_EXHAUSTIVE=1";
  EXPECT_EQ(0u, failures_over_every_float([] {
              // Without allocations: the fields alone laid out in place, then
              // compared with the row.
              struct check {
                char got[row_length];
                char want[row_length];
                bool operator()(float v) {
                  if (!(std::fabs(v) < 1000.0f)) return true;
                  // The time's place is the narrow one; the others see v, -v
                  // and v beside a value of another size.
                  const float values[4] = {v, v, -v, v / 1024.0f};
                  const int at[4] = {0, time_width + 1, time_width + value_width + 2,
                                     time_width + 2 * value_width + 3};
                  render_row(got, values[0], values[1], values[2], values[3]);
                  for (int k = 0; k < 4; ++k)
                    render_fixed(values[k], k == 0 ? time_width : value_width, table_decimals,
                                 want + at[k]);
                  return std::memcmp(got, want, row_length) == 0;
                }
              };
              check c;
              std::string_view(expected_row(0, 0, 0, 0)).copy(c.want, row_length);
              return c;
            }));
}

}  // namespace
}  // namespace cdmg2csv
