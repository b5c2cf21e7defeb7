// Every way a run can fail, through the built program: the exact diagnostic
// on standard error, the console up to the failure, and an abnormal end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <map>

#include "end_to_end/program.h"
#include "end_to_end/record_files.h"

namespace cdmg2csv::testing {
namespace {

struct failure_case {
  const char* name;
  std::map<std::string, std::string> files;
  std::string input;
  std::string console;
  std::string diagnostic;
  std::map<std::string, mode_t> modes = {};  // applied after the files are written
  std::vector<std::string> dirs = {};
};

void PrintTo(const failure_case& c, std::ostream* os) {
  *os << c.name;
}

const std::string standard_answers = xyz_answers();
const std::string good = component(counting_lines(2));
const shown_component good_shown{"STATION SIXTH LINE", 2};
const shown_component sixth_only{"STATION SIXTH LINE", 0};

// The console up to and including the sixth line of the first component.
std::string console_to_sixth() {
  const std::string lines = component_lines(sixth_only);
  return console_start() + lines.substr(0, lines.find('\n') + 1);
}

std::string with_two_good() {
  return console({good_shown, good_shown}, false);
}

std::string header_diagnostic(const char* first, const char* format) {
  return std::string(first) + "\napparent state: unit 11 named x.txt\nlast format: " + format +
         "\nlately reading sequential formatted external IO\n";
}

std::vector<failure_case> failure_cases() {
  const std::string row_label = "(F7.3,3(\x02,\x02,F10.3))";
  return {
      {"missing_first_component",
       {},
       standard_answers,
       console_start(),
       "open: No such file or directory\n"
       "apparent state: unit 11 named x.txt\n"
       "last format: list io\n"
       "lately writing sequential formatted external IO\n"},
      {"missing_third_component",
       {{"x.txt", good}, {"y.txt", good}},
       standard_answers,
       with_two_good(),
       "open: No such file or directory\n"
       "apparent state: unit 11 named z.txt\n"
       "last format: list io\n"
       "lately writing sequential formatted external IO\n"},
      {"unreadable_component",
       {{"x.txt", good}},
       standard_answers,
       console_start(),
       "open: Permission denied\n"
       "apparent state: unit 11 named x.txt\n"
       "last format: list io\n"
       "lately writing sequential formatted external IO\n",
       {{"x.txt", 0}}},
      {"directory_as_component",
       {},
       answers("adir", "y.txt", "z.txt", "out.csv"),
       console_start(),
       "open: Is a directory\n"
       "apparent state: unit 11 named adir\n"
       "last format: list io\n"
       "lately writing sequential formatted external IO\n",
       {},
       {"adir"}},
      {"empty_component",
       {{"x.txt", ""}},
       standard_answers,
       console_start(),
       header_diagnostic("read start: end of file", "list io")},
      {"header_of_3_lines",
       {{"x.txt", header_lines(3)}},
       standard_answers,
       console_start(),
       header_diagnostic("read start: end of file", "list io")},
      {"header_of_4_lines",
       {{"x.txt", header_lines(4)}},
       standard_answers,
       console_start(),
       header_diagnostic("read start: end of file", "(a80)")},
      {"header_of_5_lines",
       {{"x.txt", header_lines(5)}},
       standard_answers,
       console_start(),
       header_diagnostic("fmt: end of file", "(a80)")},
      {"sixth_line_without_line_feed",
       {{"x.txt", header_lines(5) + "STATION"}},
       standard_answers,
       console_start(),
       header_diagnostic("fmt: end of file", "(a80)")},
      {"header_of_6_lines",
       {{"x.txt", header_lines(6)}},
       standard_answers,
       console_to_sixth(),
       header_diagnostic("read start: end of file", "list io")},
      {"header_of_37_lines",
       {{"x.txt", header_lines(37)}},
       standard_answers,
       console_to_sixth(),
       header_diagnostic("read start: end of file", "list io")},
      {"letter_in_a_field",
       {{"x.txt", component({"    1.0X  "})}},
       standard_answers,
       console_to_sixth(),
       header_diagnostic("fmt: read unexpected character", "(8E10.4)")},
      {"tab_in_a_field",
       {{"x.txt", component({"   1.0\t   "})}},
       standard_answers,
       console_to_sixth(),
       header_diagnostic("fmt: read unexpected character", "(8E10.4)")},
      {"store_overflow",
       {{"x.txt", component(counting_lines(4126))}},
       standard_answers,
       console_to_sixth(),
       header_diagnostic("fmt: too many data records (store holds 33000 samples)", "(8E10.4)")},
      {"byte_after_full_store",
       {{"x.txt", component(counting_lines(4125)) + "\n"}},
       standard_answers,
       console_to_sixth(),
       header_diagnostic("fmt: too many data records (store holds 33000 samples)", "(8E10.4)")},
      {"input_ends_before_first_name",
       {},
       "",
       " Program for Reading CDMG-TYpe Strong Motion Data\n\n Enter 1st File Name of 3 "
       "Components\n",
       "fmt: end of file\n"
       "apparent state: unit 5 (unnamed)\n"
       "last format: (a80)\n"
       "lately reading sequential formatted external IO\n"},
      {"input_ends_before_second_name",
       {},
       "x.txt\n",
       " Program for Reading CDMG-TYpe Strong Motion Data\n\n Enter 1st File Name of 3 Components\n"
       " Enter 2nd File Name of 3 Components\n",
       "fmt: end of file\n"
       "apparent state: unit 5 (unnamed)\n"
       "last format: (a80)\n"
       "lately reading sequential formatted external IO\n"},
      {"input_ends_inside_third_name",
       {},
       "x.txt\ny.txt\nz.t",
       " Program for Reading CDMG-TYpe Strong Motion Data\n\n Enter 1st File Name of 3 Components\n"
       " Enter 2nd File Name of 3 Components\n Enter 3rd File Name of 3 Components\n",
       "fmt: end of file\n"
       "apparent state: unit 5 (unnamed)\n"
       "last format: (a80)\n"
       "lately reading sequential formatted external IO\n"},
      {"input_ends_before_output_name",
       {{"x.txt", good}, {"y.txt", good}, {"z.txt", good}},
       "x.txt\ny.txt\nz.txt\n",
       console({good_shown, good_shown, good_shown}),
       "fmt: end of file\n"
       "apparent state: unit 5 (unnamed)\n"
       "last format: (a80)\n"
       "lately reading sequential formatted external IO\n"},
      {"blank_output_name",
       {{"x.txt", good}, {"y.txt", good}, {"z.txt", good}},
       answers("x.txt", "y.txt", "z.txt", "     "),
       console({good_shown, good_shown, good_shown}),
       "open: null file name\n"
       "apparent state: unit 11 named \n"
       "lately reading sequential formatted external IO\n"},
      {"output_in_missing_directory",
       {{"x.txt", good}, {"y.txt", good}, {"z.txt", good}},
       answers("x.txt", "y.txt", "z.txt", "nodir/out.csv"),
       console({good_shown, good_shown, good_shown}),
       "open: No such file or directory\n"
       "apparent state: unit 11 named nodir/out.csv\n"
       "lately reading sequential formatted external IO\n"},
      {"directory_as_output",
       {{"x.txt", good}, {"y.txt", good}, {"z.txt", good}},
       answers("x.txt", "y.txt", "z.txt", "adir"),
       console({good_shown, good_shown, good_shown}),
       "open: Is a directory\n"
       "apparent state: unit 11 named adir\n"
       "lately reading sequential formatted external IO\n",
       {},
       {"adir"}},
      {"read_only_output_at_first_row",
       {{"x.txt", good}, {"y.txt", good}, {"z.txt", good}, {"out.csv", "OLD"}},
       standard_answers,
       console({good_shown, good_shown, good_shown}),
       "write start: can't write file\n"
       "apparent state: unit 11 named out.csv\n"
       "last format: " +
           row_label +
           "\n"
           "lately writing sequential formatted external IO\n",
       {{"out.csv", 0444}}},
      {"read_only_output_cannot_be_emptied",
       {{"x.txt", good}, {"y.txt", good}, {"z.txt", component({})}, {"out.csv", "OLD"}},
       standard_answers,
       console({good_shown, good_shown, {"STATION SIXTH LINE", 0}}),
       "endfile: truncation failed in endfile\n"
       "apparent state: unit 11 named out.csv\n"
       "lately reading sequential formatted external IO\n",
       {{"out.csv", 0444}}},
      {"full_disk_at_close",
       {{"x.txt", good}, {"y.txt", good}, {"z.txt", good}},
       answers("x.txt", "y.txt", "z.txt", "/dev/full"),
       console({good_shown, good_shown, good_shown}),
       "write: No space left on device\n"
       "apparent state: unit 11 named /dev/full\n"
       "lately writing sequential formatted external IO\n"},
      {"full_disk_while_writing_rows",
       {{"x.txt", component(counting_lines(2000))},
        {"y.txt", good},
        {"z.txt", component(counting_lines(2000))}},
       answers("x.txt", "y.txt", "z.txt", "/dev/full"),
       console({{"STATION SIXTH LINE", 2000}, good_shown, {"STATION SIXTH LINE", 2000}}),
       "write: No space left on device\n"
       "apparent state: unit 11 named /dev/full\n"
       "last format: " +
           row_label +
           "\n"
           "lately writing sequential formatted external IO\n"},
  };
}

class FailureCase : public ::testing::TestWithParam<failure_case> {};

TEST_P(FailureCase, DiagnosticAndAbnormalEnd) {
  const failure_case& c = GetParam();
  scratch_dir dir;
  for (const auto& [name, content] : c.files) write_file(dir / name, content);
  for (const auto& [name, mode] : c.modes) chmod((dir / name).c_str(), mode);
  for (const std::string& name : c.dirs) mkdir((dir / name).c_str(), 0777);
  const bool old_table = c.files.count("out.csv") != 0;

  const run_result r = run_program(dir.path(), c.input, {.unprivileged = true});

  EXPECT_EQ(SIGABRT, r.signal) << "exit status " << r.status;
  EXPECT_SAME_TEXT(c.diagnostic, r.err);
  EXPECT_SAME_TEXT(c.console, r.out);
  if (old_table)
    EXPECT_EQ("OLD", read_file(dir / "out.csv"));
  else
    EXPECT_FALSE(file_exists(dir / "out.csv")) << "a failed run left a table behind";
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureCase, ::testing::ValuesIn(failure_cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace cdmg2csv::testing
