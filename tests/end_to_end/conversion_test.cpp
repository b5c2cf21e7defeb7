// Whole conversions run through the built program, compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "end_to_end/program.h"
#include "end_to_end/record_files.h"

namespace cdmg2csv::testing {
namespace {

const std::string example_dir = CDMG2CSV_SOURCE_DIR "/examples/willow-creek/";

void expect_normal_end(const run_result& r, const std::string& console) {
  EXPECT_TRUE(r.exited && r.status == 0)
      << "exit status " << r.status << ", signal " << r.signal << ", stderr: " << r.err;
  EXPECT_SAME_TEXT(console, r.out);
  EXPECT_EQ("", r.err);
}

TEST(Conversion, ExampleRecordMatchesGoldenTable) {
  scratch_dir dir;
  const run_result r =
      run_program(dir.path(), answers(example_dir + "89146-360.txt", example_dir + "89146-090.txt",
                                      example_dir + "89146-UP.txt", "willow-creek.csv"));
  const shown_component willow{"Willow Creek                              CGS", 1650};
  expect_normal_end(r, console({willow, willow, willow}));
  // The golden table was checked against an independent reading of the
  // three files (fields parsed as decimals, rounded to float, "%.3f").
  EXPECT_SAME_TEXT(read_file(CDMG2CSV_SOURCE_DIR "/tests/data/willow-creek.csv"),
                   read_output(dir / "willow-creek.csv"));
}

// Three component files, the answers and what must come out.
struct record_case {
  const char* name;
  std::string x, y, z;
  std::vector<shown_component> shown;
  std::string table;
};

void PrintTo(const record_case& c, std::ostream* os) {
  *os << c.name;
}

shown_component plain(int records) {
  return {"STATION SIXTH LINE", records};
}

std::vector<record_case> record_cases() {
  return {
      {"shorter_components_read_as_zero_and_longer_ones_are_cut",
       component(counting_lines(4)),
       component(counting_lines(1, 100)),
       component(counting_lines(3, -1)),
       {plain(4), plain(1), plain(3)},
       rows(16, [](int k) { return row(k, k, k <= 8 ? 100.0 * k : 0, -k); })},
      {"third_component_without_data_writes_no_row",
       component(counting_lines(2)),
       component(counting_lines(2)),
       component({}),
       {plain(2), plain(2), plain(0)},
       ""},
      {"single_record_counts_nothing",
       component(counting_lines(1)),
       component(counting_lines(1)),
       component(counting_lines(1)),
       {plain(1), plain(1), plain(1)},
       ""},
      {"last_line_without_line_feed_is_stored_but_not_counted",
       header_lines(39) + counting_lines(1)[0] + "\n" + counting_lines(2)[1],
       component(counting_lines(3, 10)),
       component(counting_lines(3, 10)),
       {plain(1), plain(3), plain(3)},
       rows(16, [](int k) { return row(k, k, 10.0 * k, 10.0 * k); })},
      // The file ends right after the tenth column of a field: that field
      // came whole and is stored; the record still does not count.
      {"short_last_line_without_line_feed_keeps_its_whole_fields",
       header_lines(39) + counting_lines(1)[0] + "\n" + "   2.5    ",
       component(counting_lines(3, 10)),
       component(counting_lines(3, 10)),
       {plain(1), plain(3), plain(3)},
       rows(16,
            [](int k) {
              return row(k, k <= 8 ? k : k == 9 ? 2.5 : 0, 10.0 * k, 10.0 * k);
            })},
      {"blank_line_is_a_record_of_zeros",
       component({counting_lines(1)[0], "", data_line({5})}),
       component(counting_lines(3)),
       component(counting_lines(3)),
       {plain(3), plain(3), plain(3)},
       rows(16, [](int k) { return row(k, k <= 8 ? k : 0, k, k); })},
      {"short_line_leaves_missing_fields_zero",
       component({"    1.0000    2.0000    3.0000", ""}),
       component(counting_lines(2)),
       component(counting_lines(2)),
       {plain(2), plain(2), plain(2)},
       rows(8, [](int k) { return row(k, k <= 3 ? k : 0, k, k); })},
      // Only a carriage return right before the line feed ends a record: a
      // lone one after the fields is passed over with the rest of the line.
      {"lone_carriage_return_is_not_a_record_end",
       component({data_line({1, 2, 3, 4, 5, 6, 7, 8}) + "\r   99.0000", data_line({9})}),
       component(counting_lines(2)),
       component(counting_lines(2)),
       {plain(2), plain(2), plain(2)},
       rows(8, [](int k) { return row(k, k, k, k); })},
      {"commas_end_fields_early",
       component({"1.5,2.5", "-1,,3", ""}),
       component(counting_lines(3)),
       component(counting_lines(3)),
       {plain(3), plain(3), plain(3)},
       row(1, 1.5, 1, 1) + row(2, 2.5, 2, 2) +
           rows(6, [](int k) { return row(k + 2, 0, k + 2, k + 2); }) + row(9, 0, 9, 9) +
           row(10, 0, 10, 10) + row(11, 0.0003, 11, 11) +
           rows(5, [](int k) { return row(k + 11, 0, k + 11, k + 11); })},
      {"every_field_form",
       component({"     12345"
                  "  1.5E+02 "
                  " -1.5-2   "
                  "  1.0D3   "
                  "  1 2.5   "
                  " +        "
                  "          "
                  "    -0.000",
                  ""}),
       component(counting_lines(2)),
       component(counting_lines(2)),
       {plain(2), plain(2), plain(2)},
       std::string("  0.000,     1.235,     1.000,     1.000\n") +
           "  0.005,   150.000,     2.000,     2.000\n"
           "  0.010,    -0.015,     3.000,     3.000\n"
           "  0.015,  1000.000,     4.000,     4.000\n"
           "  0.020,    12.500,     5.000,     5.000\n"
           "  0.025,     0.000,     6.000,     6.000\n"
           "  0.030,     0.000,     7.000,     7.000\n"
           "  0.035,     0.000,     8.000,     8.000\n"},
      {"values_too_wide_for_their_field_show_asterisks",
       component({"  999999.9"
                  " 1000000.0"
                  " -99999.99"
                  " -100000.0"
                  "  1.0E+39 "
                  " -1.0E+39 "
                  "   0.00049"
                  "  -0.0004 ",
                  ""}),
       component(counting_lines(2)),
       component(counting_lines(2)),
       {plain(2), plain(2), plain(2)},
       std::string("  0.000,999999.875,     1.000,     1.000\n") +
           "  0.005,**********,     2.000,     2.000\n"
           "  0.010,-99999.992,     3.000,     3.000\n"
           "  0.015,**********,     4.000,     4.000\n"
           "  0.020,       inf,     5.000,     5.000\n"
           "  0.025,      -inf,     6.000,     6.000\n"
           "  0.030,     0.000,     7.000,     7.000\n"
           "  0.035,     0.000,     8.000,     8.000\n"},
      {"sixth_lines_are_shown_blank_filled_or_cut_to_80_columns",
       component(counting_lines(2), "short"),
       component(counting_lines(2), std::string(79, 'L') + "\r" + "TAIL"),
       component(counting_lines(2), "tab\there, NUL" + std::string(1, '\0') + " and trailing   "),
       {{"short", 2},
        {std::string(79, 'L') + "\r", 2},
        {"tab\there, NUL" + std::string(1, '\0') + " and trailing   ", 2}},
       rows(8, [](int k) { return row(k, k, k, k); })},
  };
}

class RecordCase : public ::testing::TestWithParam<record_case> {};

TEST_P(RecordCase, ConsoleAndTable) {
  const record_case& c = GetParam();
  scratch_dir dir;
  write_file(dir / "x.txt", c.x);
  write_file(dir / "y.txt", c.y);
  write_file(dir / "z.txt", c.z);
  const run_result r = run_program(dir.path(), xyz_answers());
  expect_normal_end(r, console(c.shown));
  ASSERT_TRUE(file_exists(dir / "out.csv"));
  EXPECT_SAME_TEXT(c.table, read_output(dir / "out.csv"));
}

INSTANTIATE_TEST_SUITE_P(Records, RecordCase, ::testing::ValuesIn(record_cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A carriage return before the line feed is part of the terminator, also
// where it stands in the 80th column: a 79-column data line ends its last
// field there, and a 79-column sixth line shows a blank in column 80.
TEST(Conversion, CrLfFileReadsLikeLfFile) {
  const std::string sixth = "SIXTH LINE OF 79 COLUMNS" + std::string(55, '.');
  const std::vector<std::string> data = {"  1.5E+02  -1.5-2   ,0.25",
                                         data_line({1, 2, 3, 4, 5, 6, 7, 8}).substr(1), ""};
  std::string results[2];
  for (int k = 0; k < 2; ++k) {
    scratch_dir dir;
    const std::string eol = k == 0 ? "\n" : "\r\n";
    write_components(dir.path(), component(data, sixth, eol));
    const run_result r = run_program(dir.path(), xyz_answers());
    expect_normal_end(r, console({{sixth, 3}, {sixth, 3}, {sixth, 3}}));
    results[k] = read_output(dir / "out.csv");
  }
  EXPECT_EQ(16u * 41, results[0].size());
  EXPECT_EQ(row(16, 8, 8, 8), results[0].substr(15 * 41));
  EXPECT_SAME_TEXT(results[0], results[1]);
}

TEST(Conversion, FullStoreEndsAtTime164955) {
  scratch_dir dir;
  write_components(dir.path(), component(counting_lines(4125, 0.001)));
  const run_result r = run_program(dir.path(), xyz_answers());
  expect_normal_end(r, console({plain(4125), plain(4125), plain(4125)}));
  const std::string table = read_output(dir / "out.csv");
  ASSERT_EQ(32992u * 41, table.size());
  EXPECT_EQ("164.955,    32.992,    32.992,    32.992\n", table.substr(table.size() - 41));
}

// A blank answer selects the conventional name; leading blanks are part of
// a name.
TEST(Conversion, ComponentNameRules) {
  scratch_dir dir;
  write_file(dir / "ZRB-000.txt", component(counting_lines(2, 1)));
  write_file(dir / "ZRB-270.txt", component(counting_lines(2, 2)));
  write_file(dir / "ZRB-UP.txt", component(counting_lines(2, 3)));
  write_file(dir / "  lead.txt", component(counting_lines(2, 5)));
  const run_result r = run_program(dir.path(), answers("", "   ", "  lead.txt", "out.csv"));
  expect_normal_end(r, console({plain(2), plain(2), plain(2)}));
  EXPECT_SAME_TEXT(rows(8, [](int k) { return row(k, k, 2.0 * k, 5.0 * k); }),
                   read_output(dir / "out.csv"));
}

// Names: trailing blanks dropped, also past the 80th column, leading blanks
// kept, and the last line of the input needs no line feed.
TEST(Conversion, OutputNameRules) {
  struct name_case {
    std::string typed;
    std::string file;
    const char* end = "\n";
  };
  const std::string eighty = std::string(76, 'n') + ".csv";
  const name_case cases[] = {
      {"out.csv   ", "out.csv"}, {"  lead.csv", "  lead.csv"}, {eighty, eighty},
      {eighty, eighty, ""},      {eighty + "      ", eighty},
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.typed + c.end);
    scratch_dir dir;
    write_components(dir.path(), component(counting_lines(2)));
    const run_result r = run_program(dir.path(), "x.txt\ny.txt\nz.txt\n" + c.typed + c.end);
    expect_normal_end(r, console({plain(2), plain(2), plain(2)}));
    EXPECT_EQ(8u * 41, read_output(dir / c.file).size());
  }
}

// A file saved by a Windows editor begins with a byte-order mark, which is
// no part of the first name.
TEST(Conversion, ByteOrderMarkBeforeTheFirstNameIsSkipped) {
  scratch_dir dir;
  write_components(dir.path(), component(counting_lines(2)));
  const run_result r =
      run_program(dir.path(), "\xEF\xBB\xBFx.txt\r\ny.txt\r\nz.txt\r\nout.csv\r\n");
  expect_normal_end(r, console({plain(2), plain(2), plain(2)}));
  EXPECT_SAME_TEXT(rows(8, [](int k) { return row(k, k, k, k); }), read_output(dir / "out.csv"));
}

// Names are bytes, as Linux holds them: UTF-8 names of files and folders
// beyond ASCII convert on Windows too, where they once reached the system in
// the ANSI code page and were not found.
TEST(Conversion, NamesBeyondAsciiConvert) {
  struct name_case {
    const char* why;
    std::string files[3];  // the components as made, in UTF-8
    std::string typed[4];  // the answers: three components and the table
    std::string table;     // the table as it is found, in UTF-8
  };
  const name_case cases[] = {
      {"accented and Greek names, a Greek folder",
       {"r\u00e9.txt", "r\u03c8.txt", "b\u03c8/z.txt"},
       {"r\u00e9.txt", "r\u03c8.txt", "b\u03c8/z.txt", "t\u03c8.csv"},
       "t\u03c8.csv"},
#ifdef CDMG2CSV_WINDOWS
      // Wine's ANSI code page here is 1252, where E9 is e acute.
      {"a name that is not UTF-8 read in the ANSI code page, as Notepad saves it",
       {"r\u00e9.txt", "y.txt", "z.txt"},
       {"r\xe9.txt", "y.txt", "z.txt", "t\xe9.csv"},
       "t\u00e9.csv"},
#endif
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.why);
    scratch_dir dir;
    std::filesystem::create_directories(dir / "b\u03c8");
    for (int k = 0; k < 3; ++k) write_file(dir / c.files[k], component(counting_lines(2, k + 1)));
    const run_result r =
        run_program(dir.path(), answers(c.typed[0], c.typed[1], c.typed[2], c.typed[3]));
    expect_normal_end(r, console({plain(2), plain(2), plain(2)}));
    EXPECT_SAME_TEXT(rows(8, [](int k) { return row(k, k, 2.0 * k, 3.0 * k); }),
                     read_output(dir / c.table));
  }
}

// The program reads no arguments for its work: it answers --help and
// --version, refuses anything else, and starts no dialogue, whatever its
// standard input holds.
TEST(CommandLine, AnsweredOrRefusedWithoutADialogue) {
  struct argument_case {
    std::vector<std::string> arguments;
    int status;
    std::string out_starts_with;
    std::string err;
  };
  const std::string refusal =
      "cdmg2csv: takes no arguments; give the four names on standard input (see cdmg2csv "
      "--help)\n";
  const argument_case cases[] = {
      {{"--help"}, 0, "Usage: cdmg2csv < NAMES\n", ""},
      {{"--version"}, 0, "cdmg2csv 1.0.0\n", ""},
      {{"x.txt", "y.txt", "z.txt", "out.csv"}, 2, "", refusal},
      {{"-h"}, 0, "Usage: cdmg2csv < NAMES\n", ""},
      {{"-x"}, 2, "", refusal},
      {{"--help", "--version"}, 2, "", refusal},
  };
  for (const argument_case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    scratch_dir dir;
    write_components(dir.path(), component(counting_lines(2)));
    run_options options;
    options.arguments = c.arguments;
    const run_result r = run_program(dir.path(), xyz_answers(), options);
    EXPECT_TRUE(r.exited && r.status == c.status)
        << "status " << r.status << ", signal " << r.signal;
    EXPECT_TRUE(r.out.starts_with(c.out_starts_with)) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Program for Reading")) << "a dialogue started";
    EXPECT_SAME_TEXT(c.err, r.err);
    EXPECT_FALSE(file_exists(dir / "out.csv"));
  }
}

TEST(Conversion, OldTableIsReplacedWhole) {
  struct old_case {
    const char* name;
    int records;  // of every component
    std::string table;
  };
  const old_case cases[] = {
      {"longer old table is cut after the new rows", 2,
       rows(8, [](int k) { return row(k, k, k, k); })},
      {"old table is emptied when there is no row", 0, ""},
      {"old table is emptied when nt is zero", 1, ""},
  };
  for (const old_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    write_components(dir.path(), component(counting_lines(c.records)));
    write_file(dir / "out.csv", std::string(10000, 'O'));
    const run_result r = run_program(dir.path(), xyz_answers());
    expect_normal_end(r, console({plain(c.records), plain(c.records), plain(c.records)}));
    EXPECT_SAME_TEXT(c.table, read_output(dir / "out.csv"));
  }
}

#ifndef CDMG2CSV_WINDOWS
// Only blanks are cut from a name: a tab, which a Windows file name cannot
// hold, stays part of it.
TEST(LinuxOnlyConversion, OutputNameKeepsATrailingTab) {
  scratch_dir dir;
  write_components(dir.path(), component(counting_lines(2)));
  const run_result r = run_program(dir.path(), "x.txt\ny.txt\nz.txt\nout.csv\t\n");
  expect_normal_end(r, console({plain(2), plain(2), plain(2)}));
  EXPECT_EQ(8u * 41, read_output(dir / "out.csv\t").size());
}

// A table that can only be read, under file permissions: with no row due,
// nt of -8 or of 0 alike, nothing is written and nothing fails.
TEST(LinuxOnlyConversion, EmptyReadOnlyTableWithoutRowsIsFine) {
  for (const int records : {0, 1}) {
    SCOPED_TRACE(std::to_string(records) + " records");
    scratch_dir dir;
    write_components(dir.path(), component(counting_lines(records)));
    write_file(dir / "out.csv", "");
    chmod((dir / "out.csv").c_str(), 0444);
    const run_result r = run_program(dir.path(), xyz_answers(), {.unprivileged = true});
    expect_normal_end(r, console({plain(records), plain(records), plain(records)}));
    struct stat st {};
    ASSERT_EQ(0, stat((dir / "out.csv").c_str(), &st));
    EXPECT_EQ(0, st.st_size);
    EXPECT_EQ(0444u, st.st_mode & 07777);
  }
}
#endif

}  // namespace
}  // namespace cdmg2csv::testing
