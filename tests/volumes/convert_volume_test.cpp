// convert_volume as the program calls it: a real volume in a folder of the
// test's own, its tables and sidecar beside it, and the failures that must
// leave nothing new behind.

#include "volumes/convert_volume.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "volumes/volume_files.h"

namespace cdmg2csv::volumes {
namespace {

using testing::fixture;
using testing::fresh_folder;
using testing::line_of;
using testing::read_file;
using testing::with_line;
using testing::write_file;

std::string place(const fresh_folder& folder, const std::string& name, const std::string& bytes) {
  write_file(folder.at(name), bytes);
  return folder.at(name);
}

// An output of `bytes` converted as CE89146.V2 in a folder of its own.
std::string convert_and_read(const std::string& bytes, const std::string& output) {
  fresh_folder folder;
  EXPECT_TRUE(convert_volume(place(folder, "CE89146.V2", bytes)).ok());
  return read_file(folder.at(output));
}

// The first `rows` lines of a table.
std::string head_of(const std::string& table, std::size_t rows) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < rows; ++k) at = table.find('\n', at) + 1;
  return table.substr(0, at);
}

struct table_case {
  const char* volume;
  const char* table;
  const char* head;  // header row and first two rows: the first two fields of each
                     // block's first data line, leading zero added
  std::size_t rows;  // points and the header row
};

const table_case table_cases[] = {
    {"CE89146.V1", "CE89146.V1.chan1.csv",
     "time_s,acceleration_g\n0.000,0.000010\n0.005,0.000010\n", 13201},
    {"CE89146.V2", "CE89146.V2.chan1.csv",
     "time_s,acceleration_cm_s2,velocity_cm_s,displacement_cm\n"
     "0.000,-0.000010,-0.0000192,-0.0000117\n0.005,-0.000009,-0.0000193,-0.0000118\n",
     12001},
    {"ce36456p_CE36456.V2", "ce36456p_CE36456.V2.chan3.csv",
     "time_s,acceleration_cm_s2,velocity_cm_s,displacement_cm\n"
     "0.00,1.527,-1.171,-0.775\n0.02,-2.319,-1.179,-0.798\n",
     3251},
    {"NEWPORT.RAW", "NEWPORT.RAW.chan2.csv",
     "time_s,acceleration_g_10\n0.000,-0.013\n0.005,-0.013\n", 12081},
};

TEST(convert_volume, writes_a_table_per_channel_and_a_sidecar_beside_the_volume) {
  for (const table_case& c : table_cases) {
    SCOPED_TRACE(c.volume);
    fresh_folder folder;
    volume_outcome outcome = convert_volume(place(folder, c.volume, fixture(c.volume)));
    ASSERT_TRUE(outcome.ok()) << outcome.failure;
    std::string name = c.volume;
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{name, name + ".chan1.csv", name + ".chan2.csv",
                                        name + ".chan3.csv", name + ".json"}));
    std::string table = read_file(folder.at(c.table));
    EXPECT_EQ(head_of(table, 3), c.head);
    EXPECT_EQ(static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')), c.rows);
    EXPECT_EQ(table.find('\r'), std::string::npos);
    EXPECT_EQ(outcome.channels.size(), 3u);
    EXPECT_EQ(outcome.written.size(), 4u);
  }
}

// Row k + 1 of a table (after its header), column `column`.
std::string table_field(const std::string& table, std::size_t k, std::size_t column) {
  std::size_t at = 0;
  for (std::size_t r = 0; r <= k; ++r) at = table.find('\n', at) + 1;
  for (std::size_t c = 0; c < column; ++c) at = table.find(',', at) + 1;
  return table.substr(at, table.find_first_of(",\n", at) - at);
}

std::string trimmed(const std::string& s) {
  std::size_t first = s.find_first_not_of(' ');
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Values read back from the table equal the file's fields as text. The
// lines are data lines of the real files: CE89146.V1 line 1000 holds
// samples 7768-7775 of channel 1 (its data begin at line 29, 8 to a line);
// CE89146.V2 line 2000 holds velocity samples 3616-3623 (data from line 1548).
TEST(convert_volume, table_values_are_the_files_fields_as_written) {
  struct field_case {
    const char* volume;
    std::size_t line;
    std::size_t first_sample;
    std::size_t width;
    std::size_t column;
  };
  const field_case cases[] = {
      {"CE89146.V1", 1000, (1000 - 29) * 8, 9, 1},
      {"CE89146.V2", 2000, (2000 - 1548) * 8, 10, 2},
  };
  for (const field_case& c : cases) {
    SCOPED_TRACE(std::string(c.volume) + ":" + std::to_string(c.line));
    fresh_folder folder;
    std::string bytes = fixture(c.volume);
    ASSERT_TRUE(convert_volume(place(folder, c.volume, bytes)).ok());
    std::string table = read_file(folder.at(std::string(c.volume) + ".chan1.csv"));
    std::string line = line_of(bytes, c.line);
    for (std::size_t f = 0; f < 8; ++f) {
      std::string field = trimmed(line.substr(f * c.width, c.width));
      if (field[0] == '.') field = "0" + field;
      if (field[0] == '-' && field[1] == '.') field = "-0" + field.substr(1);
      EXPECT_EQ(table_field(table, c.first_sample + f, c.column), field) << "field " << f;
    }
  }
}

TEST(convert_volume, the_sidecar_is_json_holding_what_the_headers_state) {
  fresh_folder folder;
  ASSERT_TRUE(convert_volume(place(folder, "CE89146.V2", fixture("CE89146.V2"))).ok());
  auto doc = nlohmann::json::parse(read_file(folder.at("CE89146.V2.json")));
  EXPECT_EQ(doc["type"], "V2");
  EXPECT_EQ(doc["source"], "CE89146.V2");
  EXPECT_EQ(doc["station"]["number"], "89146");
  EXPECT_EQ(doc["station"]["name"], "Willow Creek");
  EXPECT_EQ(doc["station"]["longitude_deg"], -123.633);
  EXPECT_EQ(doc["instrument"], "Etna  s/n 2500");
  EXPECT_EQ(doc["start_time"], "2/13/12, 21:06:45.0 UTC (GPS)");
  auto& chan2 = doc["channels"][1];
  EXPECT_EQ(chan2["number"], 2);
  EXPECT_EQ(chan2["orientation"], "Up");
  EXPECT_EQ(chan2["table"], "CE89146.V2.chan2.csv");
  EXPECT_EQ(chan2["points"], 12000);
  EXPECT_EQ(chan2["dt"], "0.005");
  EXPECT_EQ(chan2["series"][2]["units"], "cm");
  EXPECT_EQ(chan2["series"][1]["stated_peak"]["value"], "0.984");  // line 4568
  EXPECT_EQ(chan2["series"][1]["stated_peak"]["time_s"], "30.660");
  EXPECT_EQ(chan2["text_header"].size(), 25u);
  EXPECT_EQ(chan2["text_header"][5], line_of(fixture("CE89146.V2"), 4555));
}

// A volume cut short: the failure says where, no table or temporary is left,
// and a table of an earlier run stays as it was.
TEST(convert_volume, a_volume_cut_short_fails_and_leaves_nothing_new) {
  fresh_folder folder;
  std::string path = place(folder, "CE89146.V1", testing::first_lines(fixture("CE89146.V1"), 2000));
  write_file(folder.at("CE89146.V1.chan1.csv"), "an earlier run's table\n");
  volume_outcome outcome = convert_volume(path);
  // Channel 2's data begin at line 1708: lines 1708-2000 hold 293 × 8 values.
  EXPECT_EQ(outcome.failure,
            "CE89146.V1:2000: channel 2 acceleration ends after 2344 of 13200 points");
  EXPECT_TRUE(outcome.channels.empty());
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"CE89146.V1", "CE89146.V1.chan1.csv"}));
  EXPECT_EQ(read_file(folder.at("CE89146.V1.chan1.csv")), "an earlier run's table\n");
}

// A failure while writing (here a temporary name taken by a folder) removes
// the temporaries already written, and leaves earlier tables as they were.
TEST(convert_volume, a_failure_while_writing_removes_every_temporary) {
  fresh_folder folder;
  std::string path = place(folder, "CE89146.V2", fixture("CE89146.V2"));
  write_file(folder.at("CE89146.V2.chan1.csv"), "an earlier run's table\n");
  std::filesystem::create_directory(folder.at(".CE89146.V2.chan2.csv.partial"));
  volume_outcome outcome = convert_volume(path);
  EXPECT_TRUE(outcome.failure.starts_with("CE89146.V2: cannot write \"")) << outcome.failure;
  EXPECT_EQ(folder.names(), (std::vector<std::string>{".CE89146.V2.chan2.csv.partial", "CE89146.V2",
                                                      "CE89146.V2.chan1.csv"}));
  EXPECT_EQ(read_file(folder.at("CE89146.V2.chan1.csv")), "an earlier run's table\n");
}

// A folder at an output's name is found before any output is put in place:
// the earlier tables stay all as they were, none replaced.
TEST(convert_volume, a_folder_at_an_outputs_name_replaces_nothing) {
  fresh_folder folder;
  std::string path = place(folder, "CE89146.V2", fixture("CE89146.V2"));
  write_file(folder.at("CE89146.V2.chan1.csv"), "an earlier run's table\n");
  std::filesystem::create_directory(folder.at("CE89146.V2.chan2.csv"));
  volume_outcome outcome = convert_volume(path);
  EXPECT_EQ(outcome.failure, "CE89146.V2: cannot write \"" + folder.at("CE89146.V2.chan2.csv") +
                                 "\": " + std::strerror(EISDIR));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"CE89146.V2", "CE89146.V2.chan1.csv",
                                                      "CE89146.V2.chan2.csv"}));
  EXPECT_EQ(read_file(folder.at("CE89146.V2.chan1.csv")), "an earlier run's table\n");
}

// A temporary left by a run that ended before it could clean up, longer
// than the new output: none of its bytes is left in the output.
TEST(convert_volume, a_stale_temporary_leaves_no_old_bytes) {
  fresh_folder folder;
  std::string path = place(folder, "CE89146.V2", fixture("CE89146.V2"));
  write_file(folder.at(".CE89146.V2.json.partial"), std::string(1 << 20, 'x'));
  ASSERT_TRUE(convert_volume(path).ok());
  const std::string sidecar = read_file(folder.at("CE89146.V2.json"));
  EXPECT_EQ(sidecar.find('x' + std::string(20, 'x')), std::string::npos);
  EXPECT_TRUE(sidecar.ends_with("}\n"));
  EXPECT_EQ(folder.names(),
            (std::vector<std::string>{"CE89146.V2", "CE89146.V2.chan1.csv", "CE89146.V2.chan2.csv",
                                      "CE89146.V2.chan3.csv", "CE89146.V2.json"}));
}

#ifndef _WIN32
// A link planted at a temporary's name would have the output written into
// the file it leads to: the link goes, the file stays as it was.
TEST(convert_volume, a_link_at_a_temporary_name_is_not_written_through) {
  fresh_folder folder;
  std::string path = place(folder, "CE89146.V2", fixture("CE89146.V2"));
  write_file(folder.at("notes.txt"), "the user's own file\n");
  std::filesystem::create_symlink("notes.txt", folder.at(".CE89146.V2.json.partial"));
  std::filesystem::create_symlink("notes.txt", folder.at(".CE89146.V2.chan2.csv.partial"));
  volume_outcome outcome = convert_volume(path);
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  EXPECT_EQ(read_file(folder.at("notes.txt")), "the user's own file\n");
  EXPECT_TRUE(read_file(folder.at("CE89146.V2.json")).starts_with("{"));
  EXPECT_FALSE(std::filesystem::is_symlink(folder.at("CE89146.V2.json")));
  EXPECT_EQ(folder.names(),
            (std::vector<std::string>{"CE89146.V2", "CE89146.V2.chan1.csv", "CE89146.V2.chan2.csv",
                                      "CE89146.V2.chan3.csv", "CE89146.V2.json", "notes.txt"}));
}
#endif

TEST(convert_volume, failures_are_located_with_the_text_quoted) {
  struct failure_case {
    const char* volume;
    std::size_t line;
    std::string text;  // the line as edited
    const char* failure;
  };
  std::string v2 = fixture("CE89146.V2");
  std::string line_1549 = line_of(v2, 1549);
  std::string v1_line_100 = line_of(fixture("CE89146.V1"), 100);
  const std::string accel_count =
      " 12000 points of accel data equally spaced at  .005 sec, in cm/sec2. (8f10.6)";
  const std::string v1_count =
      " 13200 Accelerogram points at 200 pts/sec in units of g .  Format: (8f9.6)";
  const failure_case cases[] = {
      // The acceleration's count line damaged: its block must not vanish
      // from a channel that is then written with velocity and displacement.
      {"CE89146.V2", 46,
       " 12000 7oints of accel data equally spaced at  .005 sec, in cm/sec2. (8f10.6)",
       "CE89146.V2:46: expected a count line with points, step and field width, found "
       "\" 12000 7oints of accel data equally spaced at  .005 sec, in cm/sec2. (8f10.6)\""},
      {"CE89146.V2", 46, " 1200000000000000000" + accel_count.substr(6),
       "CE89146.V2:46: expected a count line with points, step and field width, found "
       "\" 1200000000000000000 points of accel data equally spaced at  .005 sec, in cm/sec2. "
       "(8f10.6)\""},
      {"CE89146.V2", 1547,
       " 12000 7oints of veloc data equally spaced at  .005 sec, in cm/sec.  (8f10.7)",
       "CE89146.V2:1547: expected the velocity count line of channel 1, found \" 12000 7oints of "
       "veloc data equally spaced at  .005 sec, in cm/sec.  (8f10.7)\""},
      // A second acceleration where the velocity belongs.
      {"CE89146.V2", 1547,
       " 12000 points of accel data equally spaced at  .005 sec, in cm/sec.  (8f10.7)",
       "CE89146.V2:1547: expected the velocity count line of channel 1, found \" 12000 points of "
       "accel data equally spaced at  .005 sec, in cm/sec.  (8f10.7)\""},
      {"CE89146.V2", 1547,
       " 12000 points of veloc data equally spaced at  .010 sec, in cm/sec.  (8f10.7)",
       "CE89146.V2:1547: channel 1 velocity is at a step of 0.010 s, the acceleration at 0.005 s"},
      // One field short in the middle of a block would move every later
      // sample one step earlier.
      {"CE89146.V1", 100, v1_line_100.substr(0, 63),
       "CE89146.V1:100:64-72: expected 8 fields on a line within the block, found 7"},
      // A character lost shifts every field after it: the line no longer
      // ends at a field's end.
      {"CE89146.V2", 48, line_of(v2, 48).substr(0, 12) + line_of(v2, 48).substr(13),
       "CE89146.V2:48:1-79: expected whole fields of 10 columns, found a line of 79 columns"},
      // The last line of a block, shorter by a character.
      {"CE89146.V2", 1546, line_of(v2, 1546).substr(1),
       "CE89146.V2:1546:1-79: expected whole fields of 10 columns, found a line of 79 columns"},
      // A digit put into the last field pushes it past the line's 72 columns.
      {"CE89146.V1", 100, v1_line_100.substr(0, 72) + "6",
       "CE89146.V1:100:64-73: expected 8 fields of 9 columns, found a field running past them: "
       "\" -.0000066\""},
      // A digit put into the second field: it now has 7 decimals of (8f9.6)'s 6.
      {"CE89146.V1", 100, v1_line_100.substr(0, 17) + "7" + v1_line_100.substr(17),
       "CE89146.V1:100:10-73: expected 8 fields of 9 columns, found a field running past them: "
       "\"  .0000379  .000023  .000005  .000027  .000007 -.000005 -.000006\""},
      // 20 digits, whose value a 64-bit integer would hold wrapped round.
      {"CE89146.V1", 28,
       " 13200 Accelerogram points at 20000000000000000000 sec in units of g .  Format: (8f9.6)",
       "CE89146.V1:28: the step of \"20000000000000000000\" s has more digits than times are "
       "written exactly with (at most 9 decimals and 18 digits)"},
      // 18 digits fit, but 13199 steps of them do not.
      {"CE89146.V1", 28,
       " 13200 Accelerogram points at 123456789012345678 sec in units of g .  Format: (8f9.6)",
       "CE89146.V1:28: channel 1 has 13200 points at a step of \"123456789012345678\": times "
       "beyond what can be written exactly"},
      // The last value of channel 1's pairs gone.
      {"NEWPORT.RAW", 2443, " 59.978   .017 59.983   .017 59.988   .017 59.993   .017 59.998",
       "NEWPORT.RAW:2443: channel 1 ends with a time that has no value (24159 fields of time/value "
       "pairs)"},
      {"CE89146.V2", 1549, line_1549.substr(0, 20) + "  1.2x3   " + line_1549.substr(30),
       "CE89146.V2:1549:21-30: expected a number, found \"  1.2x3   \""},
      {"CE89146.V2", 1549, line_1549.substr(0, 20) + "          " + line_1549.substr(30),
       "CE89146.V2:1549:21-30: expected a number, found \"          \""},
      // The end line a line early: the displacement's last data line gone.
      {"CE89146.V2", 4548, "/&  ----------  End of data for channel  1  ----------",
       "CE89146.V2:4548: channel 1 displacement ends after 11992 of 12000 points"},
      {"CE89146.V1", 28, " 13200 Accelerogram points at 3 pts/sec in units of g .  Format: (8f9.6)",
       "CE89146.V1:28: the step of \"3\" is no exact decimal of a second"},
      // Absurdly many points: room is not made for them before the data end.
      {"CE89146.V1", 28,
       " 999999999999999999 Accelerogram points at 200 pts/sec in units of g .  Format: (8f9.6)",
       "CE89146.V1:1679: channel 1 acceleration ends after 13200 of 999999999999999999 points"},
      {"CE89146.V1", 1686, "Channel two",
       "CE89146.V1:1680: the text header beginning here states "
       "no channel number (\"Chan N:\")"},
      // A number no channel has: not read into an int that cannot hold it.
      {"CE89146.V1", 1686, "Chan 99999999999:  Up",
       "CE89146.V1:1680: the text header beginning here states "
       "no channel number (\"Chan N:\")"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.failure);
    fresh_folder folder;
    std::string bytes = with_line(fixture(c.volume), c.line, c.text);
    volume_outcome outcome = convert_volume(place(folder, c.volume, bytes));
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(folder.names(), std::vector<std::string>{c.volume});
  }
}

// 512 samples a second is a step of 0.001953125 s, the most decimals a step
// may have: every time is written exactly, to the last row.
TEST(convert_volume, a_step_of_the_most_decimals_allowed_converts) {
  fresh_folder folder;
  std::string bytes = with_line(fixture("CE89146.V1"), 28,
                                " 13200 Accelerogram points at 512 pts/sec in units of g .  "
                                "Format: (8f9.6)");
  volume_outcome outcome = convert_volume(place(folder, "CE89146.V1", bytes));
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  EXPECT_EQ(outcome.channels[0].dt, "0.001953125");
  const std::string table = read_file(folder.at("CE89146.V1.chan1.csv"));
  EXPECT_EQ(head_of(table, 3),
            "time_s,acceleration_g\n0.000000000,0.000010\n0.001953125,0.000010\n");
  // Row 13200 is at 13199 steps: 25.779296875 s.
  EXPECT_TRUE(table.ends_with("\n25.779296875,-0.000093\n")) << table.substr(table.size() - 60);
}

// A format tag of no fields is no tag: the first data line shows the
// layout, as where there is none.
TEST(convert_volume, a_tag_of_no_fields_is_no_tag) {
  fresh_folder folder;
  const std::string bytes =
      with_line(fixture("CE89146.V2"), 46,
                " 12000 points of accel data equally spaced at  .005 sec, in cm/sec2. (0f10.6)");
  volume_outcome outcome = convert_volume(place(folder, "CE89146.V2", bytes));
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  EXPECT_EQ(read_file(folder.at("CE89146.V2.chan1.csv")),
            convert_and_read(fixture("CE89146.V2"), "CE89146.V2.chan1.csv"));
}

// Past the points a count line states, values are read too, and a blank
// field among them is no more a value than within the count: it would move
// every later sample one step earlier.
TEST(convert_volume, a_blank_field_beyond_the_stated_count_is_a_failure) {
  fresh_folder folder;
  std::string bytes = with_line(fixture("CE89146.V1"), 28,
                                " 6600 Accelerogram points at 200 pts/sec in units of g .  "
                                "Format: (8f9.6)");
  // Line 1000 holds samples 7768-7775, beyond the 6600 stated.
  const std::string line = line_of(bytes, 1000);
  bytes = with_line(bytes, 1000, line.substr(0, 18) + "         " + line.substr(27));
  volume_outcome outcome = convert_volume(place(folder, "CE89146.V1", bytes));
  EXPECT_EQ(outcome.failure, "CE89146.V1:1000:19-27: expected a number, found \"         \"");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"CE89146.V1"});
}

}  // namespace
}  // namespace cdmg2csv::volumes
