// A table row is its four fields as render_fixed lays each out, with the
// commas and the line end; the fields are worked out four at a time.
#include "output/render_row.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "constants.h"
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

}  // namespace
}  // namespace cdmg2csv
