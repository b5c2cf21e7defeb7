// Every way a run can fail, through the built program: the exact diagnostic
// on standard error, the console up to the failure, an abnormal end without
// a core dump, what is left of the table, and inputs left as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>

#include "end_to_end/program.h"
#include "end_to_end/record_files.h"

namespace cdmg2csv::testing {
namespace {

// One failing run: the files, directories, links and modes set up in a fresh scratch directory,
// the answers given on standard input, and everything expected afterwards.
// DiagnosticAndAbnormalEnd uses the fields in this order: files, modes, dirs, symlinks, hard
// links, then the run and its checks.
struct failure_case {
  const char* name;
  // Each of these is also read back after the run and must be byte for byte the same, except
  // out.csv when `table` is set.
  std::map<std::string, std::string> files;  // written before the run
  // Fed to the program as its standard input, one answer per prompt, naming a file each time.
  std::string input;
  // The whole standard output expected, compared after Windows line endings are turned into Unix
  // ones.
  std::string console;
  // Compared with standard error on every platform, except on Windows when `windows_diagnostic` is
  // set.
  std::string diagnostic;
  // A mode of 0 makes a file unreadable even to its owner. 0666 on a component makes it writable,
  // so only the program's same-file check stands between a mistyped answer and an overwrite.
  std::map<std::string, mode_t> modes = {};  // applied after the files are written
  // Created with mode 0777 after the modes are applied, so no entry of `modes` can reach them.
  std::vector<std::string> dirs = {};
  // The target is stored as given, so a relative one such as "z.txt" resolves inside the scratch
  // directory.
  std::map<std::string, std::string> symlinks = {};    // link -> target
  std::map<std::string, std::string> hard_links = {};  // link -> existing file
  // A case that sets `options` replaces this whole default. standard_input_closed therefore
  // repeats `.unprivileged = true`, and the file size limit case leaves it false.
  run_options options = {.unprivileged = true};
  // out.csv after the run. Unset: no out.csv, or the old one unchanged.
  std::optional<std::string> table = {};
  // Where Windows gives the failure in words of its own.
  std::optional<std::string> windows_diagnostic = {};
  // What the case needs is Linux's own: file permissions, devices, limits,
  // closed standard descriptors.
  bool linux_only = false;
};

// Google Test prints a parameter through this overload in failure messages, so only the case name
// appears rather than the bytes of the whole struct.
void PrintTo(const failure_case& c, std::ostream* os) {
  *os << c.name;
}

// The cases that use these answers report x.txt as the first component and out.csv as the table.
const std::string standard_answers = xyz_answers();
// A component of two data lines; good_shown is what the console shows for such a component.
const std::string good = component(counting_lines(2));
const shown_component good_shown{"STATION SIXTH LINE", 2};
// Used only for the first line of its console text, the echoed sixth line, so its count of 0 never
// shows.
const shown_component sixth_only{"STATION SIXTH LINE", 0};
const std::map<std::string, std::string> good_files = {
    {"x.txt", good}, {"y.txt", good}, {"z.txt", good}};
// The last format the diagnostics name when a row of the table fails to be written.
const std::string row_label = "(F7.3,3(\x02,\x02,F10.3))";

std::map<std::string, std::string> good_files_and(const std::string& name,
                                                  const std::string& content) {
  // A copy of good_files with one entry added, or replaced if it has the same name.
  auto files = good_files;
  files[name] = content;
  return files;
}

// The console up to and including the sixth line of the first component.
std::string console_to_sixth() {
  const std::string lines = component_lines(sixth_only);
  // Everything up to and including the first line feed. If there were none, find gives npos, npos
  // + 1 wraps to 0, and only console_start() remains.
  return console_start() + lines.substr(0, lines.find('\n') + 1);
}

// The console of a run that read two good components; used where the third fails at its open.
std::string with_two_good() {
  return console({good_shown, good_shown}, false);
}

// The console of a run that read all three components, for failures at the output name or while
// the table is written.
const std::string three_good = console({good_shown, good_shown, good_shown});

// Failures while reading the first component, x.txt. The cases pass both texts: for example a
// header of 4 lines gives "read start: end of file" under "(a80)", one of 5 lines gives "fmt: end
// of file" under "(a80)", and a bad field gives "fmt: read unexpected character" under "(8E10.4)".
std::string header_diagnostic(const char* first, const char* format) {
  return std::string(first) + "\napparent state: unit 11 named x.txt\nlast format: " + format +
         "\nlately reading sequential formatted external IO\n";
}

// A failure at the open of the table named `name`.
std::string table_open_diagnostic(const std::string& first, const std::string& name) {
  // Unlike header_diagnostic, this text has no "last format" line. It also serves the endfile
  // failure on out.csv, not only failures at the open.
  return first + "\napparent state: unit 11 named " + name +
         "\nlately reading sequential formatted external IO\n";
}

// Expected whenever standard input ends before a name is complete, whether the input is empty, cut
// short, or closed at start.
const std::string stdin_end_diagnostic =
    "fmt: end of file\n"
    "apparent state: unit 5 (unnamed)\n"
    "last format: (a80)\n"
    "lately reading sequential formatted external IO\n";

// 76 letters plus ".txt" make exactly 80 characters, which still reaches the open; one more
// character gives name_too_long_diagnostic instead.
const std::string eighty_column_name = std::string(76, 'c') + ".txt";

const std::string name_too_long_diagnostic =
    "fmt: name longer than 80 characters\n"
    "apparent state: unit 5 (unnamed)\n"
    "last format: (a80)\n"
    "lately reading sequential formatted external IO\n";

// Built afresh on each call; cases_where calls it once for each suite.
std::vector<failure_case> failure_cases() {
  // Worked numbers behind the cases: 4125 lines of eight (8E10.4) fields are 33000 samples, a full
  // store. So 4126 lines overflow it, and so do 4125 lines plus one more line feed. Headers of 3
  // to 5 lines end before a whole sixth line; 6 or 37 lines echo it and then meet end of file.
  // Table rows are 41 bytes: 99 rows make 4059 bytes, and 100 would make 4100, past the 4096-byte
  // limit.
  return {
      {.name = "missing_first_component",
       .files = {},
       .input = standard_answers,
       .console = console_start(),
       .diagnostic = "open: No such file or directory\n"
                     "apparent state: unit 11 named x.txt\n"
                     "last format: list io\n"
                     "lately writing sequential formatted external IO\n"},
      {.name = "missing_third_component",
       .files = {{"x.txt", good}, {"y.txt", good}},
       .input = standard_answers,
       .console = with_two_good(),
       .diagnostic = "open: No such file or directory\n"
                     "apparent state: unit 11 named z.txt\n"
                     "last format: list io\n"
                     "lately writing sequential formatted external IO\n"},
      // Line 2 shows the whole name, all 80 columns of it.
      {.name = "missing_component_of_80_columns",
       .files = {},
       .input = answers(eighty_column_name, "y.txt", "z.txt", "out.csv"),
       .console = console_start(),
       .diagnostic = "open: No such file or directory\n"
                     "apparent state: unit 11 named " +
                     eighty_column_name +
                     "\n"
                     "last format: list io\n"
                     "lately writing sequential formatted external IO\n"},
      {.name = "unreadable_component",
       .files = {{"x.txt", good}},
       .input = standard_answers,
       .console = console_start(),
       .diagnostic = "open: Permission denied\n"
                     "apparent state: unit 11 named x.txt\n"
                     "last format: list io\n"
                     "lately writing sequential formatted external IO\n",
       .modes = {{"x.txt", 0}},
       .linux_only = true},
      {.name = "directory_as_component",
       .files = {},
       .input = answers("adir", "y.txt", "z.txt", "out.csv"),
       .console = console_start(),
       .diagnostic = "open: Is a directory\n"
                     "apparent state: unit 11 named adir\n"
                     "last format: list io\n"
                     "lately writing sequential formatted external IO\n",
       .dirs = {"adir"},
       .windows_diagnostic = "open: Permission denied\n"
                             "apparent state: unit 11 named adir\n"
                             "last format: list io\n"
                             "lately writing sequential formatted external IO\n"},
      // A NUL byte cannot be part of a file name; the name is not cut there.
      {.name = "nul_byte_in_component_name",
       .files = good_files,
       .input = answers(std::string("x.txt\0y", 7), "y.txt", "z.txt", "out.csv"),
       .console = console_start(),
       .diagnostic = "open: Invalid argument\n"
                     "apparent state: unit 11 named " +
                     std::string("x.txt\0y", 7) +
                     "\n"
                     "last format: list io\n"
                     "lately writing sequential formatted external IO\n"},
      {.name = "empty_component",
       .files = {{"x.txt", ""}},
       .input = standard_answers,
       .console = console_start(),
       .diagnostic = header_diagnostic("read start: end of file", "list io")},
      {.name = "header_of_3_lines",
       .files = {{"x.txt", header_lines(3)}},
       .input = standard_answers,
       .console = console_start(),
       .diagnostic = header_diagnostic("read start: end of file", "list io")},
      {.name = "header_of_4_lines",
       .files = {{"x.txt", header_lines(4)}},
       .input = standard_answers,
       .console = console_start(),
       .diagnostic = header_diagnostic("read start: end of file", "(a80)")},
      {.name = "header_of_5_lines",
       .files = {{"x.txt", header_lines(5)}},
       .input = standard_answers,
       .console = console_start(),
       .diagnostic = header_diagnostic("fmt: end of file", "(a80)")},
      {.name = "sixth_line_without_line_feed",
       .files = {{"x.txt", header_lines(5) + "STATION"}},
       .input = standard_answers,
       .console = console_start(),
       .diagnostic = header_diagnostic("fmt: end of file", "(a80)")},
      {.name = "header_of_6_lines",
       .files = {{"x.txt", header_lines(6)}},
       .input = standard_answers,
       .console = console_to_sixth(),
       .diagnostic = header_diagnostic("read start: end of file", "list io")},
      {.name = "header_of_37_lines",
       .files = {{"x.txt", header_lines(37)}},
       .input = standard_answers,
       .console = console_to_sixth(),
       .diagnostic = header_diagnostic("read start: end of file", "list io")},
      {.name = "letter_in_a_field",
       .files = {{"x.txt", component({"    1.0X  "})}},
       .input = standard_answers,
       .console = console_to_sixth(),
       .diagnostic = header_diagnostic("fmt: read unexpected character", "(8E10.4)")},
      {.name = "tab_in_a_field",
       .files = {{"x.txt", component({"   1.0\t   "})}},
       .input = standard_answers,
       .console = console_to_sixth(),
       .diagnostic = header_diagnostic("fmt: read unexpected character", "(8E10.4)")},
      {.name = "store_overflow",
       .files = {{"x.txt", component(counting_lines(4126))}},
       .input = standard_answers,
       .console = console_to_sixth(),
       .diagnostic =
           header_diagnostic("fmt: too many data records (store holds 33000 samples)", "(8E10.4)")},
      {.name = "byte_after_full_store",
       .files = {{"x.txt", component(counting_lines(4125)) + "\n"}},
       .input = standard_answers,
       .console = console_to_sixth(),
       .diagnostic =
           header_diagnostic("fmt: too many data records (store holds 33000 samples)", "(8E10.4)")},
      {.name = "input_ends_before_first_name",
       .files = {},
       .input = "",
       .console = " Program for Reading CDMG-TYpe Strong Motion Data\n\n Enter 1st File Name of 3 "
                  "Components\n",
       .diagnostic = stdin_end_diagnostic},
      // Closed at start, standard input reads as empty.
      {.name = "standard_input_closed",
       .files = {},
       .input = standard_answers,
       .console = " Program for Reading CDMG-TYpe Strong Motion Data\n\n Enter 1st File Name of 3 "
                  "Components\n",
       .diagnostic = stdin_end_diagnostic,
       .options = {.unprivileged = true, .closed_streams = {0}},
       .linux_only = true},
      {.name = "input_ends_before_second_name",
       .files = {},
       .input = "x.txt\n",
       .console = " Program for Reading CDMG-TYpe Strong Motion Data\n\n Enter 1st File Name of 3 "
                  "Components\n"
                  " Enter 2nd File Name of 3 Components\n",
       .diagnostic = stdin_end_diagnostic},
      {.name = "input_ends_inside_third_name",
       .files = {},
       .input = "x.txt\ny.txt\nz.t",
       .console = " Program for Reading CDMG-TYpe Strong Motion Data\n\n Enter 1st File Name of 3 "
                  "Components\n"
                  " Enter 2nd File Name of 3 Components\n Enter 3rd File Name of 3 Components\n",
       .diagnostic = stdin_end_diagnostic},
      // A name is not cut at 80 columns: the file of the cut name, there to
      // be found, is neither read nor written.
      {.name = "component_name_of_81_characters",
       .files = good_files_and(eighty_column_name, good),
       .input = answers(eighty_column_name + "x", "y.txt", "z.txt", "out.csv"),
       .console = " Program for Reading CDMG-TYpe Strong Motion Data\n\n Enter 1st File Name of 3 "
                  "Components\n",
       .diagnostic = name_too_long_diagnostic},
      {.name = "output_name_of_81_characters",
       .files = good_files_and(eighty_column_name, "OLD"),
       .input = answers("x.txt", "y.txt", "z.txt", eighty_column_name + "  x"),
       .console = three_good,
       .diagnostic = name_too_long_diagnostic},
      {.name = "input_ends_before_output_name",
       .files = good_files,
       .input = "x.txt\ny.txt\nz.txt\n",
       .console = three_good,
       .diagnostic = stdin_end_diagnostic},
      {.name = "blank_output_name",
       .files = good_files,
       .input = answers("x.txt", "y.txt", "z.txt", "     "),
       .console = three_good,
       .diagnostic = table_open_diagnostic("open: null file name", "")},
      {.name = "output_in_missing_directory",
       .files = good_files,
       .input = answers("x.txt", "y.txt", "z.txt", "nodir/out.csv"),
       .console = three_good,
       .diagnostic = table_open_diagnostic("open: No such file or directory", "nodir/out.csv")},
      {.name = "directory_as_output",
       .files = good_files,
       .input = answers("x.txt", "y.txt", "z.txt", "adir"),
       .console = three_good,
       .diagnostic = table_open_diagnostic("open: Is a directory", "adir"),
       .dirs = {"adir"},
       .windows_diagnostic = table_open_diagnostic("open: Permission denied", "adir")},
      // The file "out" must not be written in place of "out\0.csv".
      {.name = "nul_byte_in_output_name",
       .files = good_files_and("out", "OLD"),
       .input = answers("x.txt", "y.txt", "z.txt", std::string("out\0.csv", 8)),
       .console = three_good,
       .diagnostic = table_open_diagnostic("open: Invalid argument", std::string("out\0.csv", 8)),
       .modes = {{"out", 0666}}},
      // One mistyped answer must not overwrite an input, by any of its names.
      {.name = "output_is_a_component",
       .files = good_files,
       .input = answers("x.txt", "y.txt", "z.txt", "y.txt"),
       .console = three_good,
       .diagnostic = table_open_diagnostic("open: same file as a component", "y.txt"),
       .modes = {{"y.txt", 0666}}},
      {.name = "output_is_a_link_to_a_component",
       .files = good_files,
       .input = answers("x.txt", "y.txt", "z.txt", "link.csv"),
       .console = three_good,
       .diagnostic = table_open_diagnostic("open: same file as a component", "link.csv"),
       .modes = {{"z.txt", 0666}},
       .symlinks = {{"link.csv", "z.txt"}}},
      {.name = "output_is_a_hard_link_to_a_component",
       .files = good_files,
       .input = answers("x.txt", "y.txt", "z.txt", "hard.csv"),
       .console = three_good,
       .diagnostic = table_open_diagnostic("open: same file as a component", "hard.csv"),
       .modes = {{"x.txt", 0666}},
       .hard_links = {{"hard.csv", "x.txt"}}},
      {.name = "read_only_output_at_first_row",
       .files = good_files_and("out.csv", "OLD"),
       .input = standard_answers,
       .console = three_good,
       .diagnostic = "write start: can't write file\n"
                     "apparent state: unit 11 named out.csv\n"
                     "last format: " +
                     row_label +
                     "\n"
                     "lately writing sequential formatted external IO\n",
       .modes = {{"out.csv", 0444}},
       .linux_only = true},
      {.name = "read_only_output_cannot_be_emptied",
       .files = {{"x.txt", good}, {"y.txt", good}, {"z.txt", component({})}, {"out.csv", "OLD"}},
       .input = standard_answers,
       .console = console({good_shown, good_shown, {"STATION SIXTH LINE", 0}}),
       .diagnostic = table_open_diagnostic("endfile: truncation failed in endfile", "out.csv"),
       .modes = {{"out.csv", 0444}},
       .linux_only = true},
      {.name = "full_disk_at_close",
       .files = good_files,
       .input = answers("x.txt", "y.txt", "z.txt", "/dev/full"),
       .console = three_good,
       .diagnostic = "write: No space left on device\n"
                     "apparent state: unit 11 named /dev/full\n"
                     "lately writing sequential formatted external IO\n",
       .linux_only = true},
      {.name = "full_disk_while_writing_rows",
       .files = {{"x.txt", component(counting_lines(2000))},
                 {"y.txt", good},
                 {"z.txt", component(counting_lines(2000))}},
       .input = answers("x.txt", "y.txt", "z.txt", "/dev/full"),
       .console = console({{"STATION SIXTH LINE", 2000}, good_shown, {"STATION SIXTH LINE", 2000}}),
       .diagnostic = "write: No space left on device\n"
                     "apparent state: unit 11 named /dev/full\n"
                     "last format: " +
                     row_label +
                     "\n"
                     "lately writing sequential formatted external IO\n",
       .linux_only = true},
      // A limit of 4096 bytes cuts the table inside its 100th row; it keeps
      // the 99 whole rows before it and nothing of the older, longer table.
      {.name = "file_size_limit_while_writing_rows",
       .files = {{"x.txt", component(counting_lines(4125))},
                 {"y.txt", component(counting_lines(4125))},
                 {"z.txt", component(counting_lines(4125))},
                 {"out.csv", std::string(2'000'000, 'O')}},
       .input = standard_answers,
       .console = console({{"STATION SIXTH LINE", 4125},
                           {"STATION SIXTH LINE", 4125},
                           {"STATION SIXTH LINE", 4125}}),
       .diagnostic = "write: File too large\n"
                     "apparent state: unit 11 named out.csv\n"
                     "last format: " +
                     row_label +
                     "\n"
                     "lately writing sequential formatted external IO\n",
       .options = {.file_size_limit = 4096},
       .table = counting_table(4125).substr(0, 99 * 41),
       .linux_only = true},
  };
}

#ifndef CDMG2CSV_WINDOWS
// Files whose names start with "core": what a core dump leaves in the
// working directory.
std::vector<std::string> core_files(const std::string& dir) {
  std::vector<std::string> found;
  // Lists only the top level of `dir`, not its subdirectories; directory_iterator throws if the
  // directory cannot be read.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // rfind from position 0 can only match at the start, so this is a prefix test: "core" and
    // "core.1234" count, "score" does not.
    if (name.rfind("core", 0) == 0) found.push_back(name);
  }
  return found;
}
#endif

// Parameterised over failure_case, with no setup of its own; each test builds its own scratch
// directory.
class FailureCase : public ::testing::TestWithParam<failure_case> {};

// Runs one case and checks, in this order, the abnormal end, the absence of a core dump, the
// diagnostic, the console, the untouched inputs, and what became of out.csv.
TEST_P(FailureCase, DiagnosticAndAbnormalEnd) {
  const failure_case& c = GetParam();
  // Removed with all its contents when the test ends, whether or not the test passes.
  scratch_dir dir;
  // Files come first because the modes, and the hard links below, need them to exist.
  for (const auto& [name, content] : c.files) write_file(dir / name, content);
  // Applied after the content is written, so a read-only mode cannot stop the test itself from
  // writing it.
  for (const auto& [name, mode] : c.modes) chmod((dir / name).c_str(), mode);
  for (const std::string& name : c.dirs) mkdir((dir / name).c_str(), 0777);
  // The target string is stored in the link as given, so "z.txt" resolves next to the link.
  for (const auto& [name, target] : c.symlinks) symlink(target.c_str(), (dir / name).c_str());
  // A hard link needs its target to exist, so this comes after the files; both names then refer to
  // one inode.
  for (const auto& [name, target] : c.hard_links)
    link((dir / target).c_str(), (dir / name).c_str());

  // Core dumps enabled, as on many workstations: a reported failure must
  // still leave none.
  run_options options = c.options;
  // Set for every case, overriding whatever the case's options asked for.
  options.core_dumps = true;
  const run_result r = run_program(dir.path(), c.input, options);

  // On Linux this means death by SIGABRT, on Windows exit status 3; the message shows both figures
  // if the check fails.
  EXPECT_TRUE(aborted(r)) << "exit status " << r.status << ", signal " << r.signal;
#ifdef CDMG2CSV_WINDOWS
  // Windows cases without a text of their own expect the Linux one.
  EXPECT_SAME_TEXT(c.windows_diagnostic.value_or(c.diagnostic), r.err);
#else
  // Checked two ways: the core flag in the wait status, and any core file left in the working
  // directory.
  EXPECT_FALSE(r.core_dumped);
  EXPECT_TRUE(core_files(dir.path()).empty()) << "a core dump was left";
  EXPECT_SAME_TEXT(c.diagnostic, r.err);
#endif
  EXPECT_SAME_TEXT(c.console, r.out);
  // Every file written before the run, components and an old out.csv alike, must come out
  // unchanged, so a failed run neither rewrites nor empties it.
  for (const auto& [name, content] : c.files) {
    // Where a case expects a table, out.csv is compared below as the new table instead.
    if (name == "out.csv" && c.table) continue;
    EXPECT_EQ(content, read_file(dir / name)) << name << " was changed";
  }
  if (c.table) {
    EXPECT_SAME_TEXT(*c.table, read_output(dir / "out.csv"));
  } else if (c.files.count("out.csv") == 0) {
    EXPECT_FALSE(file_exists(dir / "out.csv")) << "a failed run left a table behind";
  }
}

// Splits the cases by linux_only, so each case lands in exactly one of the two suites.
std::vector<failure_case> cases_where(bool linux_only) {
  std::vector<failure_case> cases;
  for (const failure_case& c : failure_cases())
    if (c.linux_only == linux_only) cases.push_back(c);
  return cases;
}

std::string case_name(const ::testing::TestParamInfo<failure_case>& info) {
  // The case name becomes the test name as it is, so names must be unique and made only of
  // letters, digits and underscores, as Google Test requires.
  return info.param.name;
}

// The portable cases run on every platform; the Linux-only cases are not even instantiated on
// Windows.
INSTANTIATE_TEST_SUITE_P(Failures, FailureCase, ::testing::ValuesIn(cases_where(false)), case_name);
#ifndef CDMG2CSV_WINDOWS
INSTANTIATE_TEST_SUITE_P(LinuxOnlyFailures, FailureCase, ::testing::ValuesIn(cases_where(true)),
                         case_name);
#endif

}  // namespace
}  // namespace cdmg2csv::testing
