// Count lines as the real volumes write them (the first three are copied
// from CE89146.V1 line 28, CE89146.V2 lines 46 and 1547, ce36456p_CE36456.V2
// line 46), and the variants the archive also has.

#include "formats/csmip/count_line.h"

#include <gtest/gtest.h>

#include "formats/csmip/read_block.h"

namespace cdmg2csv::volumes::csmip {
namespace {

// One row per real count line: what parse_count_line must report for it, with width and per_line
// both zero when the line carries no format tag.
struct count_case {
  const char* line;
  long long points;
  series_kind kind;
  const char* dt;
  const char* units;
  std::size_t width;  // 0: no format tag
  std::size_t per_line;
};

// Worked examples: a rate of 200 pts/sec gives the step 0.005 and 100 samples/sec gives 0.01,
// while a written step keeps its digits and only gains a leading zero, so ".020" stays "0.020";
// units come back as written, "CM" in capitals included, and a tag such as (8f10.6) gives 8 fields
// of width 10 per line.
const count_case count_cases[] = {
    {" 13200 Accelerogram points at 200 pts/sec in units of g .      Format: (8f9.6)  ", 13200,
     series_kind::acceleration, "0.005", "g", 9, 8},
    {" 12000 points of accel data equally spaced at  .005 sec, in cm/sec2. (8f10.6)    ", 12000,
     series_kind::acceleration, "0.005", "cm/sec2", 10, 8},
    {" 12000 points of veloc data equally spaced at  .005 sec, in cm/sec.  (8f10.7)    ", 12000,
     series_kind::velocity, "0.005", "cm/sec", 10, 8},
    {" 3251 POINTS OF DISPL DATA EQUALLY SPACED AT  .020 SEC.  (UNITS: CM)", 3251,
     series_kind::displacement, "0.020", "CM", 0, 0},
    {" 3251 points at .02 sec in units of g", 3251, series_kind::acceleration, "0.02", "g", 0, 0},
    {" 40000 Accelerogram points at 100 samples/sec in units of g .  Format: (8F9.6)", 40000,
     series_kind::acceleration, "0.01", "g", 9, 8},
};

TEST(count_line, states_points_step_units_and_field_width) {
  for (const count_case& c : count_cases) {
    SCOPED_TRACE(c.line);
    // ASSERT returns from the whole test, so the first failing row ends the loop and the rows
    // after it go unchecked.
    ASSERT_TRUE(is_count_line(c.line));
    count_line found;
    // 7 is the line number the error is located at; the failure tests below show it as "V:7".
    volume_error e = parse_count_line(c.line, 7, found);
    ASSERT_FALSE(failed(e)) << describe_error("x", e);
    EXPECT_EQ(found.points, c.points);
    EXPECT_EQ(found.kind, c.kind);
    EXPECT_EQ(found.dt_text, c.dt);
    EXPECT_EQ(found.units_text, c.units);
    EXPECT_EQ(found.layout.width, c.width);
    EXPECT_EQ(found.layout.per_line, c.per_line);
  }
}

// Lines that mention points, a rate or plain numbers, and an end-of-channel line, must all be
// refused.
TEST(count_line, text_header_and_data_lines_are_no_count_lines) {
  const char* others[] = {
      " 12000 points of instrument- and baseline-corrected accel, veloc and displ data ",
      "No. of Points =  13200  Record Length = 66.000 sec   at 200 Samples/sec",
      "  .000010  .000010 -.000007 -.000002  .000009  .000007 -.000002 -.000002",
      "/&  ----------  End of Data for Channel  1  ----------",
  };
  for (const char* line : others) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(is_count_line(line));
  }
}

TEST(count_line, a_count_line_without_an_exact_step_is_located) {
  struct bad_case {
    const char* line;
    const char* message;
  };
  // Two sorts of failure: a step that parses but is no exact decimal (a third of a second, or ten
  // decimals past the nine allowed) is named by its step, while a step of a sign, an exponent or
  // no number at all fails the whole line, quoted.
  const bad_case cases[] = {
      {" 100 points at 3 pts/sec in units of g",
       "V:7: the step of \"3\" is no exact decimal of a second"},
      {" 100 points at noon in units of g",
       "V:7: expected a count line with points, step and field width, found \" 100 points at noon "
       "in "
       "units of g\""},
      // A step of a sign or an exponent is no step, whatever its digits.
      {" 100 points at +.005 sec in units of g",
       "V:7: expected a count line with points, step and field width, found \" 100 points at +.005 "
       "sec in units of g\""},
      {" 100 points at .005e0 sec in units of g",
       "V:7: expected a count line with points, step and field width, found \" 100 points at "
       ".005e0 "
       "sec in units of g\""},
      {" 100 points at .0000000001 sec in units of g",
       "V:7: the step of \".0000000001\" s has more digits than times are written exactly with (at "
       "most 9 decimals and 18 digits)"},
  };
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.line);
    count_line found;
    EXPECT_EQ(describe_error("V", parse_count_line(c.line, 7, found)), c.message);
  }
}

TEST(count_line, units_have_one_column_spelling) {
  struct units_case {
    const char* written;
    const char* column;
  };
  // Several spellings of one unit give one column name, so cm/sec2, CM/SEC/SEC and cm/s^2 all
  // become cm_s2; empty text stays empty.
  const units_case cases[] = {
      {"g", "g"},          {"G/10", "g_10"},   {"cm/sec2", "cm_s2"}, {"CM/SEC/SEC", "cm_s2"},
      {"cm/s^2", "cm_s2"}, {"cm/sec", "cm_s"}, {"CM", "cm"},         {"", ""}};
  for (const units_case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(column_units(c.written), c.column);
  }
}

// Without a format tag the first data line shows the width: where its first
// number ends (fields are right-justified).
TEST(count_line, a_data_lines_layout_shows_its_field_width) {
  struct layout_case {
    const char* line;
    std::size_t width;
    std::size_t per_line;
  };
  // In each row the line's length is width times per_line, so the fields fill it exactly; the
  // third, with no spaces between fields, gives 27 characters of width 9, hence 3, and empty or
  // blank lines give no layout.
  const layout_case cases[] = {
      {"    -3.038     -.787     2.288     4.106     4.898     3.777      .630    -1.080", 10, 8},
      {"   .000   .016   .005   .016   .010   .016   .015   .016   .020   .016", 7, 10},
      {"-.0003551-.0003552-.0003553", 9, 3},
      {"  1.0E-05  2.0E-05", 9, 2},
      {"", 0, 0},
      {"        ", 0, 0},
  };
  for (const layout_case& c : cases) {
    SCOPED_TRACE(c.line);
    block_layout found = layout_of_line(c.line);
    EXPECT_EQ(found.width, c.width);
    EXPECT_EQ(found.per_line, c.per_line);
  }
}

}  // namespace
}  // namespace cdmg2csv::volumes::csmip
