// The COSMOS reader against real files and small records made to show one
// variant each: counts taken from the file, fields cut by their width,
// records of one channel joined, failures located.

#include "formats/cosmos/read_cosmos.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "formats/cosmos/cosmos_records.h"
#include "formats/format_reads.h"
#include "volumes/volume_files.h"

namespace cdmg2csv::volumes::cosmos {
namespace {

using testing::format_fixture;
using testing::read_outcome;
using testing::record_text;
using testing::text_of;

read_outcome read_text(std::string text, volume_layout layout = volume_layout::none) {
  return testing::read_with(read_cosmos, std::move(text), "t", layout);
}

// Each real file read whole: its channels, each one's points as its data
// line states them, first and last sample as written, step and the peak
// its real header states.
TEST(read_cosmos, every_real_file_agrees_with_its_own_header) {
  struct file_case {
    const char* file;
    std::size_t channel;  // 0-based
    std::size_t channels;
    int table_number;
    std::size_t points;
    const char* first;
    const char* last;
    const char* dt;
    const char* peak;
    const char* peak_time;
    const char* units;
  };
  const file_case cases[] = {
      {"Cosmos12TimeSeriesTest.v1", 0, 1, 9, 7000, "-.00001", "-.00003", "0.01", "-161.962000",
       "27.850000", "cm_s2"},
      {"NP1795-n.305.v0c", 0, 3, 1, 20000, "-982416", "-982420", "0.005", "985881.000000",
       "45.290000", "counts"},
      // Integers that run together ("-2378638-2378638") come apart by width.
      {"NP1795-n.305.v0c", 2, 3, 3, 20000, "-2378630", "-2378646", "0.005", "2378684.000000",
       "46.310000", "counts"},
      // Real 34 states 0.02 s, the original step; real 62 the data's 5 ms.
      {"us1000hyfh_akbmrp_AKBMR--n.1000hyfh.BNZ.--.acc.V2c", 0, 1, 1, 42000, "3.437285e-04",
       "2.412614e-04", "0.005", "-6.851512", "76.215000", "cm_s2"},
      {"CE23837.V1C", 0, 3, 1, 13400, "-.000023", "-.000105", "0.005", "-0.105433", "31.575000",
       "g"},
      {"CE23837.V1C", 2, 3, 3, 13400, "-.000017", "-.000085", "0.005", "-0.059022", "32.075000",
       "g"},
  };
  for (const file_case& c : cases) {
    SCOPED_TRACE(c.file);
    const read_outcome r = read_text(format_fixture(c.file));
    ASSERT_FALSE(failed(r.error)) << describe_error(c.file, r.error);
    ASSERT_EQ(c.channels, r.v.channels.size());
    const channel& ch = r.v.channels[c.channel];
    EXPECT_EQ(c.table_number, table_number(ch));
    ASSERT_EQ(1u, ch.series.size());
    const data_series& s = ch.series.front();
    EXPECT_EQ(static_cast<long long>(c.points), s.stated_points);
    ASSERT_EQ(c.points, s.fields.size());
    EXPECT_EQ(c.first, s.fields.front());
    EXPECT_EQ(c.last, s.fields.back());
    EXPECT_EQ(c.dt, ch.dt_text);
    EXPECT_EQ(c.peak, s.peak.value);
    EXPECT_EQ(c.peak_time, s.peak.time);
    EXPECT_EQ(c.units, s.units);
  }
}

// A record read twice is no second channel: its codes say whose it is.
// NUL bytes after the last record pad the file.
TEST(read_cosmos, a_record_twice_fails_and_padding_ends_the_file) {
  const std::string file = format_fixture("NP1795-n.305.v0c");
  const std::size_t second = file.find("Raw acceleration counts", 1);
  const std::string twice = file.substr(0, second) + file;
  const read_outcome r = read_text(twice);
  ASSERT_TRUE(failed(r.error));
  EXPECT_EQ("t:2053: channel 1 appears a second time", describe_error("t", r.error));
  const read_outcome padded = read_text(file + std::string(80, '\0') + "\r\n");
  ASSERT_FALSE(failed(padded.error)) << describe_error("t", padded.error);
  EXPECT_EQ(3u, padded.v.channels.size());
}

// The same record in both families gives the same samples.
TEST(read_cosmos, the_same_record_in_both_families_has_the_same_samples) {
  const read_outcome cosmos = read_text(format_fixture("CE23837.V1C"));
  ASSERT_FALSE(failed(cosmos.error));
  // The state programme's layout, read by its own family's reader.
  const std::string csmip = format_fixture("CE23837.V1");
  ASSERT_EQ(3u, cosmos.v.channels.size());
  std::size_t at = 0;
  for (const channel& c : cosmos.v.channels) {
    // The CSMIP V1 writes the same fields, eight of nine columns to a line.
    for (std::string_view field : c.series.front().fields) {
      at = csmip.find(std::string(field), at);
      ASSERT_NE(std::string::npos, at) << "channel " << c.number << " field " << field;
      at += field.size();
    }
  }
}

TEST(read_cosmos, station_and_channel_facts_are_read) {
  const read_outcome r = read_text(format_fixture("NP1795-n.305.v0c"));
  ASSERT_FALSE(failed(r.error));
  EXPECT_EQ("1795", r.v.station_number);
  EXPECT_EQ("SF FS 25 Bayview", r.v.station_name);
  EXPECT_EQ("37.746639", r.v.latitude);
  EXPECT_DOUBLE_EQ(-122.386787, r.v.longitude_deg.value());
  EXPECT_DOUBLE_EQ(1.0, r.v.elevation_m.value());
  EXPECT_EQ("2019/05/05 06:47:39.932 UTC", r.v.start_time);
  EXPECT_EQ("2019-05-05T06:47:39.932Z", r.v.start_time_utc);
  const channel& e = r.v.channels[0];
  EXPECT_EQ("NP", e.codes.network);
  EXPECT_EQ("1795", e.codes.station);
  EXPECT_EQ("HNE", e.codes.channel);
  EXPECT_EQ("--", e.codes.location);
  EXPECT_EQ(90.0, e.azimuth_deg.value());
  EXPECT_FALSE(e.vertical.value());
  EXPECT_EQ("Ground", e.location);
  // The vertical channel states the vertical code.
  EXPECT_TRUE(r.v.channels[2].vertical.value());
  EXPECT_FALSE(r.v.channels[2].azimuth_deg.has_value());
  // A vertical channel stated as azimuth 0: its code says vertical.
  const read_outcome ak =
      read_text(format_fixture("us1000hyfh_akbmrp_AKBMR--n.1000hyfh.BNZ.--.acc.V2c"));
  ASSERT_FALSE(failed(ak.error));
  EXPECT_TRUE(ak.v.channels[0].vertical.value());
  EXPECT_EQ("2018-11-30T17:29:39.137Z", ak.v.start_time_utc);
}

// Line ends, format labels and end lines in the spellings files use.
TEST(read_cosmos, variants_of_the_layout_read_alike) {
  struct variant_case {
    const char* what;
    void (*edit)(record_text&);
  };
  const variant_case cases[] = {
      {"as made", [](record_text&) {}},
      {"CR LF", [](record_text& r) { r.line_end = "\r\n"; }},
      {"Format = with blanks, lower case f",
       [](record_text& r) {
         r.data_line =
             "       5 acceleration pts, approx 0 secs, units=cm/sec2(04),format = (4f10.5)";
       }},
      {"units with a point and blanks",
       [](record_text& r) {
         r.data_line =
             "       5 acceleration pts, approx 0 secs, units=cm/sec2.  (04)Format=(4F10.5)";
       }},
      {"end line naming the channel's code",
       [](record_text& r) { r.end_line = "End-of-data for ChanHNE acceleration"; }},
      {"end line naming the station's codes",
       [](record_text& r) { r.end_line = "End-of-data for 23837.HNE.CE.-- acceleration"; }},
      {"the older end line",
       [](record_text& r) {
         r.end_line = "/&  ----------  End of data for channel  4  ----------";
       }},
      {"other unknown values",
       [](record_text& r) {
         r.unknown_line =
             "Values used when parameter or data value is unknown/unspecified:   -888, -888.0";
       }},
  };
  for (const variant_case& c : cases) {
    SCOPED_TRACE(c.what);
    record_text r;
    c.edit(r);
    const read_outcome out = read_text(text_of(r));
    ASSERT_FALSE(failed(out.error)) << describe_error("t.v2c", out.error);
    ASSERT_EQ(1u, out.v.channels.size());
    const channel& ch = out.v.channels[0];
    EXPECT_EQ(4, table_number(ch));
    EXPECT_EQ("0.005", ch.dt_text);
    EXPECT_EQ(
        (std::vector<std::string_view>{"1.00000", "-2.00000", "-3.50000", "0.25000", "-.00010"}),
        ch.series[0].fields);
    EXPECT_EQ("cm_s2", ch.series[0].units);
    EXPECT_EQ(4, ch.series[0].units_code);
  }
}

// The unknown values the text header states are not stated values: with
// -888 as unknown, a real 62 of -888 states no step, and real 34's is taken.
TEST(read_cosmos, the_stated_unknown_value_is_no_value) {
  record_text r;
  r.unknown_line =
      "Values used when parameter or data value is unknown/unspecified:   -888, -888.0";
  r.reals = {{34, "0.020000"}, {62, "-888.000000"}, {64, "-888.000000"}};
  r.integers[50] = "-888";
  const read_outcome out = read_text(text_of(r));
  ASSERT_FALSE(failed(out.error)) << describe_error("t.v2c", out.error);
  const channel& ch = out.v.channels[0];
  EXPECT_EQ("0.02", ch.dt_text);
  EXPECT_EQ(0, ch.station_channel);
  EXPECT_EQ(1, table_number(ch));
  EXPECT_TRUE(ch.series[0].peak.value.empty());
}

// Acceleration, velocity and displacement of one channel as three records
// are one channel of three series, as a V2 channel is.
TEST(read_cosmos, records_of_one_channel_are_one_channel) {
  record_text acceleration;
  record_text velocity = acceleration;
  velocity.integers[2] = "2";
  velocity.integers[3] = "5";
  velocity.data_line =
      "       5 velocity     pts, approx    0 secs, units=cm/sec(05),Format=(4F10.5)";
  velocity.end_line = "End-of-data for Chan  4 velocity";
  record_text displacement = acceleration;
  displacement.integers[2] = "3";
  displacement.integers[3] = "6";
  displacement.data_line =
      "       5 displacement pts, approx    0 secs, units=cm(06),Format=(4F10.5)";
  displacement.end_line = "End-of-data for Chan  4 displacement";
  record_text other = acceleration;  // another channel after them
  other.integers[50] = "5";
  other.comment = "|<SCNL>23837.HNN.CE.--";
  const read_outcome out =
      read_text(text_of(acceleration) + text_of(velocity) + text_of(displacement) + text_of(other));
  ASSERT_FALSE(failed(out.error)) << describe_error("t.v2c", out.error);
  ASSERT_EQ(2u, out.v.channels.size());
  const channel& c = out.v.channels[0];
  ASSERT_EQ(3u, c.series.size());
  EXPECT_EQ(series_kind::velocity, c.series[1].kind);
  EXPECT_EQ("cm_s", c.series[1].units);
  EXPECT_EQ(series_kind::displacement, c.series[2].kind);
  EXPECT_EQ("cm", c.series[2].units);
  EXPECT_EQ(5, table_number(out.v.channels[1]));
  // Two records of one channel's acceleration are no channel's series.
  const read_outcome twice = read_text(text_of(acceleration) + text_of(acceleration));
  ASSERT_TRUE(failed(twice.error));
  EXPECT_EQ(volume_error_kind::repeated_channel, twice.error.kind);
}

// What breaks the record fails, located at the line and columns.
TEST(read_cosmos, a_broken_record_fails_located) {
  struct broken_case {
    const char* what;
    void (*edit)(record_text&);
    const char* message;
  };
  const broken_case cases[] = {
      {"a field wider than its format", [](record_text& r) { r.values[1] = "-2.00000000"; },
       "t.v2c:49:11-41: expected 4 fields of 10 columns, found a field running past them: "
       "\"-2.00000000  -3.50000   0.25000\""},
      {"a units code that is none",
       [](record_text& r) {
         r.data_line =
             "       5 acceleration pts, approx 0 secs, units=cm/sec2(99),Format=(4F10.5)";
       },
       "t.v2c:48:57-58: the units code 99 of \"cm/sec2\" is none known"},
      {"a blank field", [](record_text& r) { r.values[1] = ""; },
       "t.v2c:49:11-20: expected a number, found \"          \""},
      {"fewer values than stated", [](record_text& r) { r.values.pop_back(); },
       "t.v2c:50: channel 1 acceleration ends after 4 of 5 points"},
      {"no step", [](record_text& r) { r.reals.erase(62); },
       "t.v2c:1: channel 1 states no step of its samples"},
      {"no end line", [](record_text& r) { r.end_line = "something else"; },
       "t.v2c:51: expected the end line of channel 1, found \"something else\""},
      {"no text line count",
       [](record_text& r) { r.first_line = "Corrected acceleration    (Format v01.20)"; },
       "t.v2c:1: expected a record's first line stating its text lines (\"with N text lines\"), "
       "found \"Corrected acceleration    (Format v01.20)\""},
  };
  for (const broken_case& c : cases) {
    SCOPED_TRACE(c.what);
    record_text r;
    c.edit(r);
    const read_outcome out = read_text(text_of(r));
    ASSERT_TRUE(failed(out.error));
    EXPECT_EQ(c.message, describe_error("t.v2c", out.error));
  }
  // Damage to the samples' lines as written: a character lost, a field lost.
  struct damage_case {
    const char* what;
    const char* written;
    const char* damaged;
    const char* message;
  };
  const damage_case damages[] = {
      {"a line that ends inside a field", "   0.25000\n", "   0.2500\n",
       "t.v2c:49:1-39: expected whole fields of 10 columns, found a line of 39 columns"},
      {"a line short of a field within the block", "  -2.00000", "",
       "t.v2c:49:31-40: expected 4 fields on a line within the block, found 3"},
  };
  for (const damage_case& c : damages) {
    SCOPED_TRACE(c.what);
    std::string text = text_of(record_text{});
    text.replace(text.find(c.written), std::string_view(c.written).size(), c.damaged);
    const read_outcome out = read_text(text);
    ASSERT_TRUE(failed(out.error));
    EXPECT_EQ(c.message, describe_error("t.v2c", out.error));
  }
}

}  // namespace
}  // namespace cdmg2csv::volumes::cosmos

namespace cdmg2csv::volumes::cosmos {
namespace {

// A spectra record: its dampings, the periods, the Fourier amplitudes and
// each damping's arrays, each after a line of its count and format.
testing::record_text spectra_record() {
  testing::record_text r;
  r.first_line = "Response spectra          (Format v01.20 with 13 text lines) Src: test";
  r.integers[1] = "3";
  r.body = {
      "2 damping values for which spectra are computed:0.02,0.05",
      "       3 periods (sec), Format=(3F10.4)",
      "    0.0400    0.1000    1.0000",
      "       3 values of Fourier amplitude, units=cm/sec(05),Format=(3E12.4)",
      "  1.0000E-01  2.0000E-01  3.0000E-01",
      "       3 values of Sa for Damping = 0.02, units=cm/sec2(04),Format=(3F10.3)",
      "    12.500    30.000     4.250",
      "       3 values of Sa for Damping = 0.05, units=cm/sec2(04),Format=(3F10.3)",
      "    10.500    25.000     3.750",
  };
  r.end_line = "End-of-data for Chan  4 spectra";
  return r;
}

TEST(read_cosmos, a_spectra_record_is_a_row_per_period) {
  const read_outcome r = read_text(testing::text_of(spectra_record()), volume_layout::v3c);
  ASSERT_FALSE(failed(r.error)) << describe_error("t.v3c", r.error);
  const channel& c = r.v.channels[0];
  EXPECT_TRUE(c.spectra);
  EXPECT_EQ((std::vector<std::string_view>{"0.0400", "0.1000", "1.0000"}), c.times);
  ASSERT_EQ(3u, c.series.size());
  EXPECT_EQ("fourier_amplitude", c.series[0].quantity);
  EXPECT_EQ("cm_s", c.series[0].units);
  EXPECT_EQ("sa", c.series[2].quantity);
  EXPECT_EQ("0.05", c.series[2].damping);
  EXPECT_EQ("cm_s2", c.series[2].units);
  EXPECT_EQ((std::vector<std::string_view>{"10.500", "25.000", "3.750"}), c.series[2].fields);
  // An array shorter than the periods fails, located.
  testing::record_text short_array = spectra_record();
  short_array.body[5] =
      "       2 values of Sa for Damping = 0.02, units=cm/sec2(04),Format=(3F10.3)";
  short_array.body[6] = "    12.500    30.000";
  const read_outcome bad = read_text(testing::text_of(short_array), volume_layout::v3c);
  ASSERT_TRUE(failed(bad.error));
  EXPECT_EQ("t.v3c:53: channel 1 spectrum has 2 points, the periods 3",
            describe_error("t.v3c", bad.error));
}

}  // namespace
}  // namespace cdmg2csv::volumes::cosmos
