// Spectra files: the real V3 against its own header, five dampings, the
// zero padding of the periods, and arrays cut short.

#include "formats/csmip/read_v3.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "formats/format_reads.h"
#include "volumes/volume_files.h"

namespace cdmg2csv::volumes::csmip {
namespace {

using testing::first_lines;
using testing::format_fixture;
using testing::line_of;
using testing::read_outcome;
using testing::with_line;

read_outcome read_text(std::string text) {
  return testing::read_with(read_v3, std::move(text), "t.V3");
}

// The first channel of the real file: its 171 lines.
std::string first_channel() {
  return first_lines(format_fixture("CE89146.V3"), 171);
}

TEST(read_v3, the_real_file_agrees_with_its_own_header) {
  const read_outcome r = read_text(format_fixture("CE89146.V3"));
  ASSERT_FALSE(failed(r.error)) << describe_error("f", r.error);
  ASSERT_EQ(3u, r.v.channels.size());
  const channel& c = r.v.channels[0];
  EXPECT_TRUE(c.spectra);
  EXPECT_EQ(78, c.stated_points);  // "(78 periods, .04 - 6.0 sec)"
  ASSERT_EQ(78u, c.times.size());  // of a block of 100, padded with zeros
  EXPECT_EQ(".040", c.times.front());
  EXPECT_EQ("6.000", c.times.back());
  ASSERT_EQ(8u, c.series.size());  // the Fourier amplitudes, and 7 arrays at one damping
  EXPECT_EQ("fourier_amplitude", c.series[0].quantity);
  EXPECT_EQ("in_s", c.series[0].units);
  EXPECT_EQ("sa", c.series[3].quantity);
  EXPECT_EQ("g", c.series[3].units);  // "except Sa is in fraction of g"
  EXPECT_EQ("0.05", c.series[3].damping);
  for (const data_series& s : c.series) EXPECT_EQ(78u, s.fields.size()) << s.quantity;
  EXPECT_EQ(".131E-02", c.series[1].fields.front());  // Sd, line 80
  EXPECT_EQ(".664E-01", c.series[1].fields.back());   // line 89, field 6
  EXPECT_EQ(0, c.values_after);
  EXPECT_EQ(3, r.v.channels[2].number);
}

// One damping's section again at four more dampings, and the line of
// dampings saying five.
TEST(read_v3, five_dampings_give_a_column_each) {
  const std::string one = first_channel();
  std::size_t from = one.find("Damping =  .05.");
  std::size_t to = one.find("/&");
  const std::string section = one.substr(from, to - from);
  std::string text =
      with_line(one.substr(0, from), 51, "      .000      .020      .050      .100      .200");
  for (const char* damping : {".00", ".02", ".05", ".10", ".20"}) {
    std::string copy = section;
    copy.replace(copy.find(".05."), 3, damping);
    text += copy;
  }
  text += one.substr(to);
  const read_outcome r = read_text(text);
  ASSERT_FALSE(failed(r.error)) << describe_error("f", r.error);
  const channel& c = r.v.channels[0];
  ASSERT_EQ(1u + 5 * 7, c.series.size());
  EXPECT_EQ("0.00", c.series[1].damping);
  EXPECT_EQ("0.20", c.series.back().damping);
  EXPECT_EQ("ttsa", c.series.back().quantity);
}

// The periods' padding is no period; a value where padding should be is
// counted as not converted.
TEST(read_v3, the_padding_of_the_periods_is_no_period) {
  const std::string one = first_channel();
  const std::string padded = line_of(one, 61);  // periods 73 to 80: 5.0, 5.5, 6.0, then zeros
  ASSERT_EQ("     4.400     4.600     4.800     5.000     5.500     6.000      .000      .000",
            padded.substr(0, 80));
  const read_outcome r = read_text(with_line(one, 61, padded.substr(0, 70) + "     9.999"));
  ASSERT_FALSE(failed(r.error)) << describe_error("f", r.error);
  EXPECT_EQ(78u, r.v.channels[0].times.size());
  EXPECT_EQ(1, r.v.channels[0].values_after);
}

// An array a line short, or the file cut within one: located.
TEST(read_v3, an_array_cut_short_fails_located) {
  const std::string one = first_channel();
  std::string text = one;
  const std::size_t line_81 = text.find(line_of(one, 81));
  text.erase(line_81, line_of(one, 81).size() + 2);  // its CR LF too
  const read_outcome short_line = read_text(text);
  ASSERT_TRUE(failed(short_line.error));
  EXPECT_EQ("f:91:41-80: expected 8 fields on a line within the block, found 4",
            describe_error("f", short_line.error));
  const read_outcome cut = read_text(first_lines(one, 120));
  ASSERT_TRUE(failed(cut.error));
  EXPECT_EQ("f:120: channel 1 pssv ends after 16 of 100 points", describe_error("f", cut.error));
}

// What the headers state against what the arrays are: dampings stated
// without arrays, a damping's arrays twice, periods stated into the padding
// or not stated: each fails, located.
TEST(read_v3, the_stated_dampings_and_periods_are_what_the_arrays_are) {
  const std::string one = first_channel();
  const std::size_t from = one.find("Damping =  .05.");
  const std::size_t to = one.find("/&");
  const std::string twice = one.substr(0, to) + one.substr(from, to - from) + one.substr(to);
  struct header_case {
    const char* what;
    std::string text;
    const char* message;
  };
  const header_case cases[] = {
      {"five dampings stated, one set of arrays",
       with_line(one, 51, "      .000      .020      .050      .100      .200"),
       "f:51: expected the arrays of the 5 dampings this line states, one set each, found sets "
       "for 1, found \"      .000      .020      .050      .100      .200\""},
      {"another damping stated than the arrays'", with_line(one, 51, "      .100"),
       "f:51: expected the arrays of the 1 dampings this line states, one set each, found sets "
       "for 1, found \"      .100\""},
      {"a damping's arrays twice", twice,
       "f:51: expected the arrays of the 1 dampings this line states, one set each, found sets "
       "for 2, found \"      .050\""},
      {"periods stated into the padding",
       with_line(one, 1, "Response and Fourier amplitude spectra (79 periods,  .04 -  6.0 sec)"),
       "f:1: expected as many periods as this line states, found 78 before the padding, found "
       "\"Response and Fourier amplitude spectra (79 periods,  .04 -  6.0 sec)\""},
      {"no count of periods",
       with_line(one, 1, "Response and Fourier amplitude spectra (periods,  .04 -  6.0 sec)"),
       "f:1: expected a count of periods within the 100 the block holds (\"(78 periods, .04 -  "
       "6.0 sec)\"), found \"Response and Fourier amplitude spectra (periods,  .04 -  6.0 "
       "sec)\""},
  };
  for (const header_case& c : cases) {
    SCOPED_TRACE(c.what);
    const read_outcome r = read_text(c.text);
    ASSERT_TRUE(failed(r.error));
    EXPECT_EQ(c.message, describe_error("f", r.error));
  }
}

}  // namespace
}  // namespace cdmg2csv::volumes::csmip
