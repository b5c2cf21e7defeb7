// SMC files: the real corrected and uncorrected files against their own
// headers, the unknown values, time/value pairs, and counts not met.

#include "formats/smc/read_smc.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "formats/format_reads.h"
#include "volumes/volume_files.h"

namespace cdmg2csv::volumes::smc {
namespace {

using testing::format_fixture;
using testing::line_of;
using testing::read_outcome;
using testing::with_line;

read_outcome read_text(std::string text) {
  return testing::read_with(read_smc, std::move(text), "t.smc");
}

TEST(read_smc, the_real_files_agree_with_their_own_headers) {
  const read_outcome corrected = read_text(format_fixture("0111a.smc"));
  ASSERT_FALSE(failed(corrected.error)) << describe_error("f", corrected.error);
  const channel& c = corrected.v.channels[0];
  const data_series& s = c.series[0];
  EXPECT_EQ(6001, s.stated_points);
  ASSERT_EQ(6001u, s.fields.size());
  EXPECT_EQ("1.5057E+0", s.fields.front());  // run together with the next: "-2.2223E+0"
  EXPECT_EQ("-2.2223E+0", s.fields[1]);
  EXPECT_EQ("-2.8745E-1", s.fields.back());
  EXPECT_EQ("0.005", c.dt_text);  // 200 samples a second
  EXPECT_EQ("0.1044078E+03", s.peak.value);
  EXPECT_EQ("0.1017000E+02", s.peak.time);
  EXPECT_EQ("111", corrected.v.station_number);
  EXPECT_EQ("SMA-1", corrected.v.instrument);
  EXPECT_DOUBLE_EQ(-122.385, corrected.v.longitude_deg.value());
  EXPECT_EQ(360.0, c.azimuth_deg.value());
  EXPECT_EQ(0, c.values_after);

  // The rate is the unknown value (real 1): time/value pairs, integer 17
  // counting fields, not pairs; a last line of NUL bytes is padding.
  const read_outcome film = read_text(format_fixture("np01002r_4225a_u.smc"));
  ASSERT_FALSE(failed(film.error)) << describe_error("f", film.error);
  const channel& p = film.v.channels[0];
  EXPECT_TRUE(p.dt_text.empty());
  ASSERT_EQ(24879u, p.times.size());
  ASSERT_EQ(24879u, p.series[0].fields.size());
  EXPECT_EQ(24879, p.series[0].stated_points);
  EXPECT_EQ("0.0000E+0", p.times.front());
  EXPECT_EQ("-3.8075E-2", p.series[0].fields.front());
  EXPECT_EQ("3.5963E+1", p.times.back());
  EXPECT_EQ("1.0039E+0", p.series[0].fields.back());
  EXPECT_EQ("-0.2284229E+03", p.series[0].peak.value);  // the minimum, larger in magnitude
  EXPECT_EQ(0, p.values_after);
}

// Integer 17 against what follows: fewer values than the file holds are
// read and the rest counted; an odd count of pairs, or more than the file
// holds, fail located.
TEST(read_smc, the_stated_count_is_what_is_read) {
  const std::string corrected = format_fixture("0111a.smc");
  const std::string counts = line_of(corrected, 14);  // integers 17 to 24
  const read_outcome fewer = read_text(with_line(corrected, 14, "      5999" + counts.substr(10)));
  ASSERT_FALSE(failed(fewer.error)) << describe_error("f", fewer.error);
  EXPECT_EQ(5999u, fewer.v.channels[0].series[0].fields.size());
  EXPECT_EQ(2, fewer.v.channels[0].values_after);
  const read_outcome more = read_text(with_line(corrected, 14, "      6009" + counts.substr(10)));
  ASSERT_TRUE(failed(more.error));
  EXPECT_EQ("f:786: channel 1 acceleration ends after 6001 of 6009 points",
            describe_error("f", more.error));
  const read_outcome none = read_text(with_line(corrected, 14, "         0" + counts.substr(10)));
  ASSERT_TRUE(failed(none.error));
  EXPECT_EQ(volume_error_kind::no_data, none.error.kind);
  const std::string film = format_fixture("np01002r_4225a_u.smc");
  const read_outcome odd =
      read_text(with_line(film, 14, "     49757" + line_of(film, 14).substr(10)));
  ASSERT_TRUE(failed(odd.error));
  EXPECT_EQ(volume_error_kind::unpaired_time, odd.error.kind);
}

// The unknown values: -32768 among the integers, real 1's value among the
// reals; none is a stated value.
TEST(read_smc, the_unknown_values_are_no_values) {
  const std::string corrected = format_fixture("0111a.smc");
  // Station number unknown; the rate the real unknown value: pairs, then.
  std::string text =
      with_line(corrected, 12,
                "    -32768      1989       291         0         4         0    -32768    -32768");
  const read_outcome r = read_text(text);
  ASSERT_FALSE(failed(r.error)) << describe_error("f", r.error);
  EXPECT_TRUE(r.v.station_number.empty());
  const read_outcome pairs = read_text(
      with_line(corrected, 18,
                "  0.1700000E+39  0.1700000E+39  0.3703700E+02 -0.1218830E+03  0.1800000E+02"));
  ASSERT_TRUE(failed(pairs.error));  // 6001 fields are no pairs
  EXPECT_EQ(volume_error_kind::unpaired_time, pairs.error.kind);
}

TEST(read_smc, its_first_line_names_a_data_type) {
  EXPECT_TRUE(is_smc_first_line("2 CORRECTED ACCELEROGRAM"));
  EXPECT_TRUE(is_smc_first_line("1 UNCORRECTED ACCELEROGRAM   "));
  EXPECT_FALSE(is_smc_first_line("Corrected accelerogram   89146-L2500-12044.02"));
  EXPECT_FALSE(is_smc_first_line("12 CORRECTED ACCELEROGRAM"));
}

}  // namespace
}  // namespace cdmg2csv::volumes::smc
