// A channel's catalog facts from the model alone: the largest magnitude
// found among values of differing decimals, and its time.

#include "volumes/summarise_channel.h"

#include <gtest/gtest.h>

namespace cdmg2csv::volumes {
namespace {

channel channel_of(std::vector<std::string_view> fields) {
  channel c;
  c.number = 1;
  c.dt_text = "0.01";
  c.dt_scaled = 1;
  c.dt_decimals = 2;
  c.dt = 0.01;
  data_series s;
  s.fields = std::move(fields);
  c.series.push_back(std::move(s));
  return c;
}

// Magnitudes are compared as the decimals they are, whatever their number
// of decimals: 0.9 is larger than 0.85, though 85 is larger than 9.
TEST(summarise_channel, the_peak_is_compared_as_decimals_across_decimal_counts) {
  struct peak_case {
    std::vector<std::string_view> fields;
    const char* peak;
    const char* time;
  };
  const peak_case cases[] = {
      {{"0.85", "-0.9", "0.125"}, "-0.9", "0.01"},
      {{"12.5", "9.75", "-12.50"}, "12.5", "0.00"},  // a tie: the first
      {{"0.001", "1.0E-2", "0.0015"}, "1.0E-2", "0.01"},
      // 1 × 10^-5 and 10 × 10^-6 are not the same double: equal all the same.
      {{"-0.000010", "0.00001", "0.000005"}, "-0.000010", "0.00"},
  };
  volume v;
  for (const peak_case& c : cases) {
    SCOPED_TRACE(c.peak);
    const channel_summary s = summarise_channel(v, channel_of(c.fields));
    EXPECT_EQ(s.peak, c.peak);
    EXPECT_EQ(s.time_of_peak, c.time);
  }
}

}  // namespace
}  // namespace cdmg2csv::volumes
