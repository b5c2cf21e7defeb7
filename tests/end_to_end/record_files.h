#pragma once

#include <functional>
#include <string>
#include <vector>

#include "end_to_end/program.h"

namespace cdmg2csv::testing {

/// The first `count` lines of a component header, each ended by `eol`; line
/// 6 is `sixth`, the others say which line they are.
std::string header_lines(int count, const std::string& sixth = "STATION SIXTH LINE",
                         const std::string& eol = "\n");

/// A whole component file: the 39-line header, then `data` lines, each
/// ended by `eol`.
std::string component(const std::vector<std::string>& data,
                      const std::string& sixth = "STATION SIXTH LINE",
                      const std::string& eol = "\n");

/// A data line holding `values` as "%10.4f" fields.
std::string data_line(const std::vector<double>& values);

/// `count` data lines holding 1, 2, 3 ... scaled by `scale`.
std::vector<std::string> counting_lines(int count, double scale = 1.0);

/// One table row as the program must write it, for values that "%.3f" shows
/// unambiguously.
std::string row(int k, double x, double y, double z);

/// Rows 1 to `count`, each made by `make(k)`.
std::string rows(int count, const std::function<std::string(int)>& make);

/// The table of `records` counting lines (counting_lines(records)) in all
/// three components: row k holds k, k and k.
std::string counting_table(int records);

/// What a component shows on the console: its sixth line and record count.
struct shown_component {
  std::string sixth;
  int records;
};

/// The console up to the "assumed dt" line.
std::string console_start();

/// The whole console of a run reading `components`, up to the output prompt
/// if `with_prompt`.
std::string console(const std::vector<shown_component>& components, bool with_prompt = true);

/// The console lines one component shows.
std::string component_lines(const shown_component& c);

/// Writes `content` as each of x.txt, y.txt and z.txt in `dir`.
void write_components(const std::string& dir, const std::string& content);

/// The answers on standard input: three component names and the output name.
std::string answers(const std::string& a, const std::string& b, const std::string& c,
                    const std::string& output);

/// The answers naming x.txt, y.txt, z.txt and the table out.csv.
std::string xyz_answers();

/// What the program shows when it asks for the table's name.
inline constexpr const char* output_prompt = "Enter Output Acceleration File Name";

/// Starts a run of three small components x.txt, y.txt and z.txt, and waits
/// until it asks for the table's name.
live_program at_output_prompt(const scratch_dir& dir, run_options options = {});

}  // namespace cdmg2csv::testing
