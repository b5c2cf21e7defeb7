/*
 * Checks render_console_line against exact text: each line opens with a blank and ends in a
 * newline, string items keep their trailing blanks, and floats print with nine significant digits,
 * so 0.005f comes out as 0.00499999989 and 123456789.0f as 123456792.
 */
#include "io/console_line.h"

#include <gtest/gtest.h>

#include <limits>

namespace cdmg2csv {
namespace {

TEST(ConsoleLine, RendersItems) {
  struct line_case {
    std::string expected;
    std::string rendered;
  };
  // A float with no fraction keeps its bare point (100.), a minus sign takes the blank a positive
  // float gets, -0.0f prints as 0., and 1e10f switches to exponent form.
  const line_case cases[] = {
      {"\n", render_console_line({})},
      {" Program\n", render_console_line({"Program"})},
      {"  assumed dt =  0.00499999989\n", render_console_line({" assumed dt =", 0.005f})},
      {" i,in= 100 801\n", render_console_line({"i,in=", 100, 801})},
      {" nt= -8\n", render_console_line({"nt=", -8})},
      {" trailing   \n", render_console_line({"trailing   "})},
      {" ab\n", render_console_line({"a", "b"})},
      {" 7x\n", render_console_line({7, "x"})},
      {"  0.\n", render_console_line({0.0f})},
      {"  0.\n", render_console_line({-0.0f})},
      {" -1.5\n", render_console_line({-1.5f})},
      {"  100.\n", render_console_line({100.0f})},
      {"  1.E+10\n", render_console_line({1e10f})},
      {"  1.50000005E-07\n", render_console_line({1.5e-7f})},
      {"  123456792.\n", render_console_line({123456789.0f})},
      {"  INF.\n", render_console_line({std::numeric_limits<float>::infinity()})},
  };
  for (const line_case& c : cases) EXPECT_EQ(c.expected, c.rendered);
}

}  // namespace
}  // namespace cdmg2csv
