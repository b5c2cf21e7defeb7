/*
 * Tests the record summary helpers. peak_of finds the largest magnitude, shows it with three
 * decimals and gives the time of the first row showing that same text. stated_rate finds the
 * number before a rate unit in a header line. rate_check names a stated rate only when it differs
 * from the assumed one.
 */
#include "batch/record_summary.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace cdmg2csv::batch {
namespace {

TEST(PeakOf, LargestMagnitudeAsShownAtItsFirstRow) {
  const float inf = std::numeric_limits<float>::infinity();
  struct peak_case {
    const char* name;
    std::vector<float> samples;
    std::string value, time;
  };
  // Times step 0.005 s per row: row 1 shows "0.005".
  const peak_case cases[] = {
      {"positive", {1.0f, 3.5f, -2.0f}, "3.500", "0.005"},
      {"negative, sign as shown", {1.0f, -3.5f, 2.0f}, "-3.500", "0.005"},
      // -3.5004 shows as -3.500, as 3.5 does, and comes first.
      {"first row that shows the peak", {1.0f, -3.5004f, 3.5f}, "-3.500", "0.005"},
      {"a larger sample shown alike later", {3.4996f, 1.0f, 3.5003f}, "3.500", "0.000"},
      {"a minus that does not show", {-0.0004f, 0.0f}, "0.000", "0.000"},
      {"all zero", {0.0f, 0.0f, 0.0f}, "0.000", "0.000"},
      {"too wide for its field", {1.0f, 2e6f, -3e6f}, "**********", "0.005"},
      {"infinity", {1e30f, -inf}, "-inf", "0.005"},
  };
  for (const peak_case& c : cases) {
    SCOPED_TRACE(c.name);
    const column_peak p = peak_of(c.samples.data(), static_cast<int>(c.samples.size()));
    EXPECT_EQ(c.value, p.value);
    EXPECT_EQ(c.time, p.time);
  }
  const float one = 1.0f;
  // A count of zero or below gives empty value and time.
  EXPECT_EQ("", peak_of(&one, 0).value);
  EXPECT_EQ("", peak_of(&one, -8).time);
}

TEST(PeakOf, TimeOfARowLateInTheStore) {
  std::vector<float> samples(32992, 0.0f);
  samples[32991] = -1.0f;
  // Row 32991 × 0.005 s = 164.955 s.
  EXPECT_EQ("164.955", peak_of(samples.data(), 32992).time);
}

TEST(StatedRate, NumberBeforeTheUnit) {
  struct rate_case {
    std::string line;
    std::string rate;
  };
  // The unit matches in any case, with or without a space before it, and the number is kept as
  // written ("50.0"). A unit with no number before it is skipped for a later one, and "per second"
  // is no unit.
  const rate_case cases[] = {
      {"No. of Points =  13200  Record Length = 66.000 sec   at 200 Samples/sec", "200"},
      {" 13200 Accelerogram points at 200 pts/sec in units of cm/sec/sec.", "200"},
      {"at 100samples/SEC", "100"},
      {"AT 50.0 PTS/SEC", "50.0"},
      {"Samples/sec unknown", ""},
      {"at many samples/sec, really 250 pts/sec", "250"},
      {"200 samples per second", ""},
      {"", ""},
  };
  for (const rate_case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.rate, stated_rate(c.line));
  }
}

TEST(RateCheck, SaysOnlyWhatDiffersFromTheAssumedRate) {
  // 200.0 counts as the same rate as 200.
  EXPECT_EQ("", rate_check({"header", "at 200 Samples/sec", "at 200.0 pts/sec"}));
  // Only the first differing rate, 100, is named. The 50 after it is not.
  EXPECT_EQ("header states 100 samples/s",
            rate_check({"at 200 Samples/sec", "x", "at 100 pts/sec", "at 50 pts/sec"}));
  EXPECT_EQ("", rate_check({}));
}

}  // namespace
}  // namespace cdmg2csv::batch
