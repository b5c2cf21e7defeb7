/*
 * Builds the inputs and expected outputs of end-to-end runs: component files made of a 39-line
 * header and "%10.4f" data lines, the table rows and console text the program must produce for
 * them, and the answers fed on standard input. counting_lines numbers values across lines so that
 * counting_table's row k holds k in every column, and component_lines derives the counts shown for
 * a record count. at_output_prompt chains write_components, start_program and send_input to leave
 * a run waiting for the table's name.
 */
#include "end_to_end/record_files.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "end_to_end/program.h"

namespace cdmg2csv::testing {

std::string header_lines(int count, const std::string& sixth, const std::string& eol) {
  std::string text;
  for (int k = 1; k <= count; ++k)
    text += (k == 6 ? sixth : "HEADER LINE " + std::to_string(k)) + eol;
  return text;
}

std::string component(const std::vector<std::string>& data, const std::string& sixth,
                      const std::string& eol) {
  std::string text = header_lines(39, sixth, eol);
  for (const std::string& line : data) text += line + eol;
  return text;
}

std::string data_line(const std::vector<double>& values) {
  std::string line;
  for (const double v : values) {
    char field[32];
    // Each value takes at least ten columns; a wider value widens its field, so lines no longer
    // split at fixed positions.
    std::snprintf(field, sizeof field, "%10.4f", v);
    line += field;
  }
  return line;
}

std::vector<std::string> counting_lines(int count, double scale) {
  std::vector<std::string> lines;
  int n = 1;
  for (int r = 0; r < count; ++r) {
    std::vector<double> values;
    // `n` keeps counting across lines: with count 2, the lines hold 1 to 8, then 9 to 16.
    for (int j = 0; j < 8; ++j) values.push_back(n++ * scale);
    lines.push_back(data_line(values));
  }
  return lines;
}

std::string row(int k, double x, double y, double z) {
  char text[64];
  // The time column steps by 0.005 per row, so row 3 shows 0.010.
  std::snprintf(text, sizeof text, "%7.3f,%10.3f,%10.3f,%10.3f\n", (k - 1) * 0.005, x, y, z);
  return text;
}

std::string rows(int count, const std::function<std::string(int)>& make) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += make(k);
  return text;
}

std::string counting_table(int records) {
  // Eight rows fewer than the values, matching the nt= line: for 2 records, 8 rows.
  return rows(8 * records - 8, [](int k) { return row(k, k, k, k); });
}

std::string console_start() {
  return " Program for Reading CDMG-TYpe Strong Motion Data\n"
         "\n"
         " Enter 1st File Name of 3 Components\n"
         " Enter 2nd File Name of 3 Components\n"
         " Enter 3rd File Name of 3 Components\n"
         "  assumed dt =  0.00499999989\n";
}

std::string component_lines(const shown_component& c) {
  // Cut or padded with spaces to exactly 80 columns, after the leading space.
  std::string sixth = c.sixth.substr(0, 80);
  sixth.resize(80, ' ');
  // For 2 records this gives "i,in= 2 17" and "nt= 8".
  return " " + sixth + "\n" + " i,in= " + std::to_string(c.records) + " " +
         std::to_string(8 * c.records + 1) + "\n" + " nt= " + std::to_string(8 * c.records - 8) +
         "\n";
}

std::string console(const std::vector<shown_component>& components, bool with_prompt) {
  std::string text = console_start();
  for (const shown_component& c : components) text += component_lines(c);
  if (with_prompt) text += "\n Enter Output Acceleration File Name (CSV format)\n";
  return text;
}

std::string answers(const std::string& a, const std::string& b, const std::string& c,
                    const std::string& output) {
  return a + "\n" + b + "\n" + c + "\n" + output + "\n";
}

void write_components(const std::string& dir, const std::string& content) {
  for (const char* name : {"/x.txt", "/y.txt", "/z.txt"}) write_file(dir + name, content);
}

live_program at_output_prompt(const scratch_dir& dir, run_options options) {
  write_components(dir.path(), component(counting_lines(2)));
  live_program p = start_program(dir.path(), options);
  send_input(p, "x.txt\ny.txt\nz.txt\n");
  // A failed wait is only recorded; the program is still returned so the caller can end it.
  EXPECT_TRUE(wait_for_output(p, output_prompt));
  return p;
}

std::string xyz_answers() {
  return answers("x.txt", "y.txt", "z.txt", "out.csv");
}

}  // namespace cdmg2csv::testing
