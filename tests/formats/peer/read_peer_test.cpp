// The NGA database's files: the real AT2 against its own header, the
// header's spellings, values past the stated points counted, and a file
// cut short located.

#include "formats/peer/read_peer.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "formats/format_reads.h"
#include "volumes/volume_files.h"

namespace cdmg2csv::volumes::peer {
namespace {

using testing::format_fixture;
using testing::read_outcome;

// Tests read under a made-up AT2 name unless they pass another; the real fixture below is read
// under its own.
read_outcome read_text(std::string text, std::string name = "RSN1_TEST.AT2") {
  return testing::read_with(read_peer, std::move(text), std::move(name));
}

// The header's count must match what is read: 7999 stated points are 7999 fields, with no values
// left over.
TEST(read_peer, the_real_file_agrees_with_its_own_header) {
  const read_outcome r =
      read_text(format_fixture("RSN763_LOMAP_GIL067.AT2"), "RSN763_LOMAP_GIL067.AT2");
  ASSERT_FALSE(failed(r.error)) << describe_error("f", r.error);
  ASSERT_EQ(1u, r.v.channels.size());
  const channel& c = r.v.channels[0];
  const data_series& s = c.series[0];
  EXPECT_EQ(7999, s.stated_points);
  ASSERT_EQ(7999u, s.fields.size());
  EXPECT_EQ("-.8075668E-03", s.fields.front());
  EXPECT_EQ(".3362115E-03", s.fields.back());
  EXPECT_EQ("0.005", c.dt_text);
  EXPECT_EQ("g", s.units);
  EXPECT_EQ(series_kind::acceleration, s.kind);
  EXPECT_EQ(0, c.values_after);
  EXPECT_EQ("Loma Prieta, 10/18/1989", r.v.event);
  EXPECT_EQ("Gilroy - Gavilan Coll.", r.v.station_name);
  EXPECT_EQ("763", r.v.record_number);
  // value() on an empty optional throws, so this also requires that an azimuth was found.
  EXPECT_EQ(67.0, c.azimuth_deg.value());
}

std::string small_file(const std::string& quantity, const std::string& count,
                       const std::string& values) {
  return "PEER NGA STRONG MOTION DATABASE RECORD\n"
         "Test Event, 1/2/2003, Some Station, UP\n" +
         quantity + "\n" + count + "\n" + values;
}

// Five values on one line and one on the next, the last one distinct so the sixth field shows the
// second line was read.
const std::string six_values =
    "  -.8075668E-03  -.8063926E-03  -.8051829E-03  -.8039424E-03  -.8026800E-03\n"
    "   .1000000E-11\n";

// The header lines in the spellings the files use.
TEST(read_peer, header_variants_read_alike) {
  struct variant_case {
    const char* quantity;
    const char* count;
    series_kind kind;
    const char* units;
    const char* dt;
  };
  // As these rows expect, the step loses trailing zeros here: ".0050" gives 0.005 and ".0200"
  // gives 0.02; the spacing, a trailing comma and TIME HISTORY for TIME SERIES make no difference.
  const variant_case cases[] = {
      {"ACCELERATION TIME SERIES IN UNITS OF G", "NPTS=      6, DT=   .0050 SEC,",
       series_kind::acceleration, "g", "0.005"},
      {"ACCELERATION TIME HISTORY IN UNITS OF G", "NPTS=      6, DT=    0.05 SEC",
       series_kind::acceleration, "g", "0.05"},
      {"VELOCITY TIME SERIES IN UNITS OF CM/S", "NPTS=6, DT=.01 SEC", series_kind::velocity, "cm_s",
       "0.01"},
      {"DISPLACEMENT TIME SERIES IN UNITS OF CM", "NPTS=   6,  DT=  .0200  SEC",
       series_kind::displacement, "cm", "0.02"},
  };
  for (const variant_case& c : cases) {
    SCOPED_TRACE(c.count);
    const read_outcome r = read_text(small_file(c.quantity, c.count, six_values));
    ASSERT_FALSE(failed(r.error)) << describe_error("f", r.error);
    const channel& ch = r.v.channels[0];
    EXPECT_EQ(c.kind, ch.series[0].kind);
    EXPECT_EQ(c.units, ch.series[0].units);
    EXPECT_EQ(c.dt, ch.dt_text);
    ASSERT_EQ(6u, ch.series[0].fields.size());
    EXPECT_EQ(".1000000E-11", ch.series[0].fields[5]);
    // With the component written as UP, the channel is expected to be vertical.
    EXPECT_TRUE(ch.vertical.value());
    // quantity_of needs only the header: the same file without values still gives the kind.
    EXPECT_EQ(quantity_of(small_file(c.quantity, c.count, "")), c.kind);
  }
}

// Values past the stated points are counted, not converted; fewer fail.
TEST(read_peer, the_stated_points_are_what_is_read) {
  // Four stated, six present: the first four become fields and the other two are only counted.
  const read_outcome more = read_text(small_file("ACCELERATION TIME SERIES IN UNITS OF G",
                                                 "NPTS=      4, DT= .005 SEC", six_values));
  ASSERT_FALSE(failed(more.error)) << describe_error("f", more.error);
  EXPECT_EQ(4u, more.v.channels[0].series[0].fields.size());
  EXPECT_EQ(2, more.v.channels[0].values_after);
  const read_outcome fewer = read_text(small_file("ACCELERATION TIME SERIES IN UNITS OF G",
                                                  "NPTS=      8, DT= .005 SEC", six_values));
  ASSERT_TRUE(failed(fewer.error));
  EXPECT_EQ("f:6: channel 1 acceleration ends after 6 of 8 points",
            describe_error("f", fewer.error));
  // Zero points, a step in MSEC or MIN, or NPTS stated twice each fail as a bad label line.
  for (const char* count :
       {"NPTS=      0, DT= .005 SEC", "NPTS=      6, DT=   5 MSEC",
        "NPTS=      6, DT= .005 SEC, NPTS=   10", "NPTS=      6, DT= .005 MIN"}) {
    SCOPED_TRACE(count);
    const read_outcome bad =
        read_text(small_file("ACCELERATION TIME SERIES IN UNITS OF G", count, six_values));
    ASSERT_TRUE(failed(bad.error));
    EXPECT_EQ(volume_error_kind::bad_label_line, bad.error.kind);
  }
  const read_outcome no_count = read_text(small_file("ACCELERATION TIME SERIES IN UNITS OF G",
                                                     "NPTS=   many, DT= .005 SEC", six_values));
  ASSERT_TRUE(failed(no_count.error));
  EXPECT_EQ(
      "f:4: expected the line of points and step (\"NPTS=   7999, DT=   .0050 SEC\"), found "
      "\"NPTS=   many, DT= .005 SEC\"",
      describe_error("f", no_count.error));
}

}  // namespace
}  // namespace cdmg2csv::volumes::peer
