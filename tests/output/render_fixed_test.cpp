// render_fixed against the library's "%#.*f" conversion, which it must match
// for every value the program can write.
#include "output/render_fixed.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/every_float.h"

namespace cdmg2csv {
namespace {

// The field as the library conversion lays it out: minus unless the text
// shows zero, a leading "0" dropped when that alone makes it fit, else
// asterisks.
std::string oracle(float v, int width, int decimals) {
  bool negative = v < 0;
  char s[512];
  const int length =
      std::snprintf(s, sizeof s, "%#.*f", decimals, static_cast<double>(std::fabs(v)));
  std::string text(s, static_cast<std::size_t>(length));
  if (text.find_first_not_of("0.") == std::string::npos) negative = false;
  std::size_t n = text.size() + (negative ? 1 : 0);
  const std::size_t w = static_cast<std::size_t>(width);
  if (n > w) {
    if (text[0] != '0' || n - 1 != w) return std::string(w, '*');
    text.erase(0, 1);
    --n;
  }
  return std::string(w - n, ' ') + (negative ? "-" : "") + text;
}

std::string rendered(float v, int width, int decimals) {
  std::string out(static_cast<std::size_t>(width), '?');
  render_fixed(v, width, decimals, out.data());
  return out;
}

::testing::AssertionResult matches_oracle(float v, int width, int decimals) {
  const std::string want = oracle(v, width, decimals);
  const std::string got = rendered(v, width, decimals);
  if (want == got) return ::testing::AssertionSuccess();
  char hex[64];
  std::snprintf(hex, sizeof hex, "%a (bits %08x)", static_cast<double>(v),
                std::bit_cast<std::uint32_t>(v));
  return ::testing::AssertionFailure()
         << hex << " width " << width << ": want \"" << want << "\", got \"" << got << "\"";
}

void expect_all_widths(float v) {
  EXPECT_TRUE(matches_oracle(v, 10, 3));
  EXPECT_TRUE(matches_oracle(v, 7, 3));
  EXPECT_TRUE(matches_oracle(-v, 10, 3));
}

TEST(RenderFixed, ExamplesOfTheTable) {
  struct example {
    float value;
    int width;
    const char* text;
  };
  const example examples[] = {
      {1234.5678f, 10, "  1234.568"}, {-0.0004f, 10, "     0.000"},   {-1.5f, 10, "    -1.500"},
      {1000000.0f, 10, "**********"}, {-100000.0f, 10, "**********"}, {0.005f, 7, "  0.005"},
      {-0.25f, 10, "    -0.250"},     {-0.0f, 10, "     0.000"},      {164.955f, 7, "164.955"},
      {1000.0f, 7, "*******"},        {0.0625f, 10, "     0.062"},    {0.1875f, 10, "     0.188"},
  };
  for (const example& e : examples) {
    SCOPED_TRACE(e.text);
    EXPECT_EQ(e.text, rendered(e.value, e.width, 3));
    EXPECT_TRUE(matches_oracle(e.value, e.width, 3));
  }
}

// Every float that lies exactly halfway between two 3-decimal results: the
// odd multiples of 1/16, up to where the fields overflow.
TEST(RenderFixed, EveryExactTie) {
  for (std::uint32_t m = 1; m < 16u * 1000000u; m += 2)
    expect_all_widths(static_cast<float>(m) / 16.0f);
}

// Floats next to the points where the rounded result, or the field width,
// changes: a few ulps either side of n.5 thousandths and of 10^k - 0.0005.
TEST(RenderFixed, RoundingAndWidthBoundaries) {
  std::mt19937_64 random(20261214);
  std::vector<double> boundaries;
  for (int k = 0; k <= 7; ++k) boundaries.push_back(std::pow(10.0, k) - 0.0005);
  std::uniform_int_distribution<std::uint64_t> thousandths(0, 1000000000);
  for (int k = 0; k < 200000; ++k)
    boundaries.push_back((static_cast<double>(thousandths(random)) + 0.5) / 1000);
  for (const double b : boundaries) {
    float v = static_cast<float>(b);
    for (int step = 0; step < 4; ++step) v = std::nextafter(v, 0.0f);
    for (int step = 0; step < 8; ++step, v = std::nextafter(v, INFINITY)) expect_all_widths(v);
  }
}

TEST(RenderFixed, RandomBitPatterns) {
  std::mt19937 random(14122026);
  for (int k = 0; k < 1000000; ++k)
    expect_all_widths(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
  for (const float special : {INFINITY, -INFINITY, NAN, 3.4028235e38f, 1.4e-45f, 0.0f})
    expect_all_widths(special);
}

// Every float, both widths, on every core: minutes of work, so only when
// asked for with CDMG2CSV_EXHAUSTIVE=1.
TEST(RenderFixedExhaustive, EveryFloat) {
  if (std::getenv("CDMG2CSV_EXHAUSTIVE") == nullptr) GTEST_SKIP() << "set CDMG2CSV_EXHAUSTIVE=1";
  EXPECT_EQ(0u, failures_over_every_float([] {
              return [](float v) { return matches_oracle(v, 10, 3) && matches_oracle(v, 7, 3); };
            }));
}

}  // namespace
}  // namespace cdmg2csv
