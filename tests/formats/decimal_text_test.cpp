// The decimal core: which field texts are numbers, the leading zero added
// and nothing else changed, exact steps and times, and the g/10 shift.

#include "formats/decimal_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace cdmg2csv::volumes {
namespace {

struct decimal_case {
  const char* text;
  bool decimal;
  const char* normalised;  // for decimals
};

// Forms the real volumes write (first rows), Fortran's exponent forms (kept
// as written), and the texts a damaged field holds.
const decimal_case decimal_cases[] = {
    {"-.000010", true, "-0.000010"},
    {".5", true, "0.5"},
    {"5.0000000", true, "5.0000000"},
    {"-999.00000", true, "-999.00000"},
    {"13200", true, "13200"},
    {"5.", true, "5."},
    {"+.25", true, "+0.25"},
    {"1.0E-05", true, "1.0E-05"},
    {"1.0D-05", true, "1.0D-05"},
    {"-.1d+3", true, "-0.1d+3"},
    {"", false, ""},
    {".", false, ""},
    {"-", false, ""},
    {"1.2x3", false, ""},
    {"1.2.3", false, ""},
    {"1 2", false, ""},
    {"--1", false, ""},
    {"1.0E", false, ""},
    {"1.0E-", false, ""},
    {"E5", false, ""},
};

TEST(decimal_text, fields_are_decimals_or_not_and_gain_only_a_leading_zero) {
  for (const decimal_case& c : decimal_cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(is_decimal(c.text), c.decimal);
    if (c.decimal) {
      EXPECT_EQ(normalised(c.text), c.normalised);
    }
  }
}

TEST(decimal_text, values_for_comparing_peaks) {
  struct value_case {
    const char* text;
    double value;
  };
  const value_case cases[] = {
      {"-.079", -0.079}, {"+.5", 0.5}, {"1.0D-05", 1.0e-05}, {"77.280", 77.28}};
  for (const value_case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decimal_value(c.text), c.value);
  }
}

// decimal_value takes plain decimals of up to 15 digits by one division and
// everything else through from_chars; against strtod, the oracle, both must
// give the nearest double, bit for bit, the sign of a zero included. The
// texts are swept: every digit count up to 17 (past the division's reach),
// every place of the point, both signs, digits from a fixed sequence.
TEST(decimal_text, values_are_the_nearest_double_as_strtod_gives) {
  std::uint64_t state = 88172645463325252u;  // xorshift64, a fixed start
  const auto next_digit = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<char>('0' + state % 10);
  };
  for (int digits = 1; digits <= 17; ++digits) {
    for (int point = -1; point <= digits; ++point) {
      for (const char* sign : {"", "-", "+"}) {
        for (int draw = 0; draw < 8; ++draw) {
          std::string text = sign;
          for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += draw == 0 ? '0' : next_digit();
          }
          if (point == digits) text += '.';
          SCOPED_TRACE(text);
          const double expected = std::strtod(text.c_str(), nullptr);
          EXPECT_EQ(std::bit_cast<std::uint64_t>(decimal_value(text)),
                    std::bit_cast<std::uint64_t>(expected));
        }
      }
    }
  }
}

struct step_case {
  const char* text;  // as a count line states it
  bool exact;
  long long scaled;
  int decimals;
};

TEST(decimal_text, steps_are_exact_decimals_with_the_places_they_need) {
  const step_case cases[] = {
      {".005", true, 5, 3}, {".020", true, 2, 2},       {"0.01", true, 1, 2},
      {"1.0", true, 1, 0},  {".000000001", true, 1, 9}, {".0000000001", false, 0, 0},
      {"0", false, 0, 0},   {"-.005", false, 0, 0},     {"5E-3", false, 0, 0},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.text);
    long long scaled = 0;
    int decimals = 0;
    ASSERT_EQ(step_of_text(c.text, scaled, decimals), c.exact);
    if (!c.exact) continue;
    EXPECT_EQ(scaled, c.scaled);
    EXPECT_EQ(decimals, c.decimals);
  }
}

TEST(decimal_text, rates_give_their_exact_step) {
  struct rate_case {
    long long rate;
    bool exact;
    const char* step;
  };
  const rate_case cases[] = {{200, true, "0.005"}, {100, true, "0.01"},      {50, true, "0.02"},
                             {250, true, "0.004"}, {128, true, "0.0078125"}, {1, true, "1"},
                             {3, false, ""},       {0, false, ""},           {-200, false, ""}};
  for (const rate_case& c : cases) {
    SCOPED_TRACE(c.rate);
    long long scaled = 0;
    int decimals = 0;
    ASSERT_EQ(step_of_rate(c.rate, scaled, decimals), c.exact);
    if (c.exact) {
      EXPECT_EQ(scaled_text(static_cast<std::uint64_t>(scaled), decimals), c.step);
    }
  }
}

// Times k × dt: exact at any k, never a float's 0.30000000000000004.
TEST(decimal_text, times_are_rendered_exactly_with_the_steps_decimals) {
  struct time_case {
    std::uint64_t scaled;
    int decimals;
    const char* text;
  };
  const time_case cases[] = {{0, 3, "0.000"},
                             {5, 3, "0.005"},
                             {30590, 3, "30.590"},
                             {0, 2, "0.00"},
                             {30, 2, "0.30"},
                             {39999, 2, "399.99"},
                             {7, 0, "7"},
                             {123, 9, "0.000000123"},
                             {18446744073709551615u, 3, "18446744073709551.615"}};
  for (const time_case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(scaled_text(c.scaled, c.decimals), c.text);
  }
}

TEST(decimal_text, a_peak_in_g_becomes_one_in_g_10_exactly) {
  struct shift_case {
    const char* text;
    const char* shifted;
  };
  const shift_case cases[] = {
      {"-0.055", "-0.55"}, {"0.5", "5"}, {"12", "120"}, {"0.005", "0.05"}, {"-1.25", "-12.5"}};
  for (const shift_case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shift_decimal_point(c.text, 1), c.shifted);
  }
}

}  // namespace
}  // namespace cdmg2csv::volumes
