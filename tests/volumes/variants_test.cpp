// Volumes as the archive also writes them, made from the real ones: lines
// trimmed of trailing blanks, LF line ends, a Ctrl-Z tail, a text header one
// line longer, one channel per file, glued fields, Latin-1 names, long
// records, unknown values; and the checks that fire on edited headers.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "formats/decimal_text.h"
#include "volumes/convert_volume.h"
#include "volumes/read_volume.h"
#include "volumes/volume_files.h"

namespace cdmg2csv::volumes {
namespace {

using testing::fixture;
using testing::fresh_folder;
using testing::line_containing;
using testing::line_of;
using testing::read_file;
using testing::with_line;
using testing::write_file;

struct converted {
  volume_outcome outcome;
  std::vector<std::string> tables;  // chan1, chan2, chan3 ...
  nlohmann::json sidecar;
};

converted convert_bytes(const std::string& name, const std::string& bytes) {
  fresh_folder folder;
  write_file(folder.at(name), bytes);
  converted c{convert_volume(folder.at(name)), {}, {}};
  for (const channel_summary& s : c.outcome.channels) {
    c.tables.push_back(
        read_file(folder.at(name + ".chan" + std::to_string(table_number(s)) + ".csv")));
  }
  if (c.outcome.ok()) c.sidecar = nlohmann::json::parse(read_file(folder.at(name + ".json")));
  return c;
}

// Every line of `bytes` that begins with `start` followed by `extra` as a line of its own.
std::string with_line_after(const std::string& bytes, const std::string& start,
                            const std::string& extra) {
  std::string out;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t next = bytes.find('\n', at);
    next = next == std::string::npos ? bytes.size() : next + 1;
    out += bytes.substr(at, next - at);
    if (bytes.compare(at, start.size(), start) == 0) out += extra + "\r\n";
    at = next;
  }
  return out;
}

std::string without(const std::string& bytes, char c) {
  std::string out;
  for (char b : bytes) {
    if (b != c) out += b;
  }
  return out;
}

struct same_tables_case {
  const char* name;
  const char* volume;
  std::function<std::string(const std::string&)> edit;
  std::size_t extra_header_lines = 0;  // in each channel's text header
};

// Each variant converts to the tables and catalog rows of the volume it was
// made from, byte for byte.
TEST(variants, convert_to_the_same_tables_as_the_original) {
  const same_tables_case cases[] = {
      {"ctrl_z_tail_removed", "ce36456p_CE36456.V2",
       [](const std::string& b) { return b.substr(0, b.find('\x1a')); }},
      {"ctrl_z_tail_added", "CE89146.V1", [](const std::string& b) { return b + "\x1a\x1a\x1a"; }},
      {"trailing_blanks_trimmed_v1", "CE89146.V1", testing::trimmed_lines},
      {"trailing_blanks_trimmed_v2", "CE89146.V2", testing::trimmed_lines},
      {"trailing_blanks_trimmed_raw", "NEWPORT.RAW", testing::trimmed_lines},
      {"lf_line_ends", "CE89146.V2", [](const std::string& b) { return without(b, '\r'); }},
      // Blank lines after a block's short last line and after a count line.
      {"blank_lines_around_blocks", "ce36456p_CE36456.V2",
       [](const std::string& b) {
         return with_line_after(with_line_after(b, "      .267      .261      .254", ""),
                                " 3251 POINTS OF ACCEL DATA", "");
       }},
      {"blank_line_before_a_raw_end_line", "NEWPORT.RAW",
       [](const std::string& b) { return with_line_after(b, " 59.978   .017 59.983", ""); }},
      {"text_header_a_line_longer", "CE89146.V1",
       [](const std::string& b) {
         return with_line_after(b, "Station No.", "Structure: free field, ground level");
       },
       1},
      {"text_header_a_line_longer_raw", "NEWPORT.RAW",
       [](const std::string& b) { return with_line_after(b, "STATION NO.", "FREE FIELD"); }, 1},
  };
  for (const same_tables_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string original = fixture(c.volume);
    converted expected = convert_bytes(c.volume, original);
    converted found = convert_bytes(c.volume, c.edit(original));
    ASSERT_TRUE(found.outcome.ok()) << found.outcome.failure;
    EXPECT_EQ(found.tables, expected.tables);
    ASSERT_EQ(found.outcome.channels.size(), expected.outcome.channels.size());
    for (std::size_t i = 0; i < found.outcome.channels.size(); ++i) {
      const channel_summary& a = found.outcome.channels[i];
      const channel_summary& b = expected.outcome.channels[i];
      EXPECT_EQ(a.orientation, b.orientation);
      EXPECT_EQ(a.points, b.points);
      EXPECT_EQ(a.stated_peak, b.stated_peak);
      EXPECT_EQ(a.stated_time, b.stated_time);
      EXPECT_EQ(a.check, "");
      EXPECT_EQ(found.sidecar["channels"][i]["text_header"].size(),
                expected.sidecar["channels"][i]["text_header"].size() + c.extra_header_lines);
    }
    EXPECT_EQ(found.sidecar["station"], expected.sidecar["station"]);
    EXPECT_EQ(found.sidecar["instrument"], expected.sidecar["instrument"]);
  }
}

// One channel of an 18-channel structure in a file of its own: its number
// is the one its header states, and so is its table's name.
TEST(variants, a_file_of_one_channel_is_named_by_its_channel_number) {
  std::string bytes = testing::first_lines(fixture("CE89146.V2"), 4549);  // channel 1 whole
  for (std::size_t line : {std::size_t{1}, std::size_t{8}, std::size_t{24}}) {
    std::string text = line_of(bytes, line);
    text.replace(text.find("Chan  1:"), 8, "Chan 13:");
    bytes = with_line(bytes, line, text);
  }
  fresh_folder folder;
  write_file(folder.at("chan013.v2"), bytes);
  volume_outcome outcome = convert_volume(folder.at("chan013.v2"));
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  ASSERT_EQ(outcome.channels.size(), 1u);
  EXPECT_EQ(outcome.channels[0].channel, 13);
  EXPECT_EQ(outcome.channels[0].points, 12000);
  EXPECT_EQ(folder.names(),
            (std::vector<std::string>{"chan013.v2", "chan013.v2.chan13.csv", "chan013.v2.json"}));
}

// Files of one channel each restart at "Chan  1" and state the channel's
// number at the station: that number names the table, so that three such
// files of one station give three tables, and the location is kept without
// its label.
TEST(variants, a_station_channel_names_the_table) {
  std::string bytes = testing::first_lines(fixture("CE89146.V2"), 4549);  // channel 1 whole
  bytes = with_line(bytes, 8, "Chan  1: 360 Deg  (Sta Chn: 4)     Location: Freefield");
  fresh_folder folder;
  write_file(folder.at("CHAN004.V2"), bytes);
  volume_outcome outcome = convert_volume(folder.at("CHAN004.V2"));
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  ASSERT_EQ(outcome.channels.size(), 1u);
  EXPECT_EQ(outcome.channels[0].channel, 1);
  EXPECT_EQ(outcome.channels[0].station_channel, 4);
  EXPECT_EQ(folder.names(),
            (std::vector<std::string>{"CHAN004.V2", "CHAN004.V2.chan4.csv", "CHAN004.V2.json"}));
  const nlohmann::json sidecar = nlohmann::json::parse(read_file(folder.at("CHAN004.V2.json")));
  EXPECT_EQ(sidecar["channels"][0]["number"], 1);
  EXPECT_EQ(sidecar["channels"][0]["station_channel"], 4);
  EXPECT_EQ(sidecar["channels"][0]["orientation"], "360 Deg");
  EXPECT_EQ(sidecar["channels"][0]["location"], "Freefield");
  EXPECT_EQ(sidecar["channels"][0]["table"], "CHAN004.V2.chan4.csv");
  // Without a location stated, the channel line's rest, less its station channel.
  bytes = with_line(bytes, 8, "Chan  1: 360 Deg  (Sta Chn: 4)  Roof");
  converted found = convert_bytes("CHAN004.V2", bytes);
  EXPECT_EQ(found.sidecar["channels"][0]["location"], "Roof");
}

// The station as some volumes name it: "Station Id." and a code. Its code,
// coordinates, instrument and start time are read as from "Station No.";
// a south latitude and a west longitude are negative degrees.
TEST(variants, a_station_named_by_its_id_has_its_facts_read) {
  struct station_case {
    const char* line;
    const char* number;
    double latitude;
    double longitude;
  };
  const station_case cases[] = {
      {"Station Id. WLT     34.009N, 117.951W      Etna  s/n 2500  (3 Chns of  3 at Sta)", "WLT",
       34.009, -117.951},
      {"STATION ID. WLT     34.009S, 117.951E      Etna  s/n 2500", "WLT", -34.009, 117.951},
  };
  for (const station_case& c : cases) {
    SCOPED_TRACE(c.line);
    converted found = convert_bytes("CE89146.V1", with_line(fixture("CE89146.V1"), 5, c.line));
    ASSERT_TRUE(found.outcome.ok()) << found.outcome.failure;
    EXPECT_EQ(found.sidecar["station"]["number"], c.number);
    EXPECT_EQ(found.sidecar["station"]["latitude_deg"], c.latitude);
    EXPECT_EQ(found.sidecar["station"]["longitude_deg"], c.longitude);
    EXPECT_EQ(found.sidecar["station"]["name"], "Willow Creek");
    EXPECT_EQ(found.sidecar["instrument"], "Etna  s/n 2500");
    EXPECT_EQ(found.sidecar["start_time"], "2/13/12, 21:06:45.0 UTC (GPS)");
    EXPECT_EQ(found.outcome.channels[0].station, c.number);
  }
}

// Counted data take their time from the step, pairs from the file.
TEST(variants, time_comes_from_the_step_or_from_the_file) {
  EXPECT_EQ(convert_bytes("CE89146.V2", fixture("CE89146.V2")).sidecar["channels"][0]["time_from"],
            "dt");
  const converted raw = convert_bytes("NEWPORT.RAW", fixture("NEWPORT.RAW"));
  EXPECT_EQ(raw.sidecar["channels"][0]["time_from"], "file");
  EXPECT_TRUE(raw.sidecar["channels"][0]["dt_s"].is_null());
}

// Fields that touch their neighbours are cut by their width: in the real
// header (CE89146.V1 line 22 has "5.0000000-999.00000") and in data.
TEST(variants, glued_fields_are_cut_by_their_width) {
  std::string glued = "-.0003551-.0003552-.0003553-.0003554-.0003555-.0003556-.0003557-.0003558";
  std::string bytes = with_line(fixture("CE89146.V1"), 29, glued);
  read_result read = read_volume(std::make_shared<std::string>(bytes), "CE89146.V1");
  ASSERT_TRUE(read.ok()) << describe_error("CE89146.V1", read.error);
  const volume& v = read.value;
  const std::vector<std::string_view>& real = v.channels[0].real_header;
  std::size_t at = 12;  // the 13th real header field: line 22, fifth field
  ASSERT_GT(real.size(), at + 1);
  EXPECT_EQ(real[at], "5.0000000");
  EXPECT_EQ(real[at + 1], "-999.00000");
  const std::vector<std::string_view>& data = v.channels[0].series[0].fields;
  EXPECT_EQ(data[0], "-.0003551");
  EXPECT_EQ(data[7], "-.0003558");
  EXPECT_EQ(data[8], "-.000007");  // line 30's first field, blanks trimmed
  EXPECT_EQ(data.size(), 13200u);
}

TEST(variants, station_names_become_utf8_in_the_sidecar) {
  struct name_case {
    const char* written;  // bytes in the volume
    const char* utf8;     // what the sidecar holds
  };
  const name_case cases[] = {
      {"Ca\xf1on Creek", "Ca\xc3\xb1on Creek"},      // Latin-1 n with tilde
      {"Ca\xc3\xb1on Creek", "Ca\xc3\xb1on Creek"},  // already UTF-8: kept
      {"Bad \xc3( Creek", "Bad \xc3\x83( Creek"},    // no UTF-8 sequence: Latin-1
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string bytes = with_line(fixture("CE89146.V1"), 6, c.written);
    converted found = convert_bytes("CE89146.V1", bytes);
    ASSERT_TRUE(found.outcome.ok()) << found.outcome.failure;
    EXPECT_EQ(found.sidecar["station"]["name"], c.utf8);
    EXPECT_EQ(found.sidecar["channels"][0]["text_header"][5], c.utf8);
  }
}

// A record of 100 samples/s longer than any fixed store: sized by its count line.
TEST(variants, a_long_record_is_sized_by_its_count_line) {
  const std::size_t points = 40000;
  std::string bytes = testing::first_lines(fixture("CE89146.V1"), 27);
  bytes += " 40000 Accelerogram points at 100 pts/sec in units of g .      Format: (8f9.6)\r\n";
  for (std::size_t line = 0; line < points / 8; ++line) {
    bytes += "  .000001  .000002  .000003  .000004  .000005  .000006  .000007 -.000008\r\n";
  }
  bytes += "/&  ----------  End of Data for Channel  1  ----------\r\n";
  converted found = convert_bytes("CE12345.V1", bytes);
  ASSERT_TRUE(found.outcome.ok()) << found.outcome.failure;
  EXPECT_EQ(found.outcome.channels[0].points, 40000);
  EXPECT_EQ(found.outcome.channels[0].dt, "0.01");
  const std::string& table = found.tables[0];
  EXPECT_TRUE(table.ends_with("\n399.98,0.000007\n399.99,-0.000008\n"));
}

struct check_case {
  const char* name;
  const char* volume;
  const char* line_text;  // the line to edit, found by this text
  const char* from;
  const char* to;
  std::size_t channel_index;
  const char* check;
};

// Edited headers against the data: a stated peak or count that differs
// fills the channel's check, and the channel is still converted. Found
// values are the files' own: CE89146.V1 sample 6118 (30.590 s) is .079180.
TEST(variants, checks_fire_when_the_header_and_the_data_differ) {
  const check_case cases[] = {
      {"v1_peak", "CE89146.V1", "Max  =   .079", ".079 g , at  30.590", ".085 g , at  30.600", 0,
       "acceleration: stated peak 0.085 at 30.600 s, found 0.079180 at 30.590 s"},
      // One unit of the last stated digit off: for a peak of 0.079 that is
      // more than 0.1 % and half a unit.
      {"v1_peak_one_unit_off", "CE89146.V1", "Max  =   .079", ".079 g", ".080 g", 0,
       "acceleration: stated peak 0.080 at 30.590 s, found 0.079180 at 30.590 s"},
      // Two units of the last digit of 3.150 are within 0.1 % of it: agreement,
      // as real headers state peaks of data since rounded.
      {"v2_peak_within_the_tolerance", "CE89146.V2", "Peak   velocity   =     3.150", "3.150",
       "3.152", 0, ""},
      {"v2_peak_beyond_the_tolerance", "CE89146.V2", "Peak   velocity   =     3.150", "3.150",
       "3.155", 0, "velocity: stated peak 3.155 at 30.650 s, found 3.1497670 at 30.650 s"},
      // A sample's step off in time is the same peak; two are not.
      {"v2_peak_a_step_later", "CE89146.V2", "Peak   velocity   =     3.150", "30.650", "30.655", 0,
       ""},
      {"v2_peak_two_steps_later", "CE89146.V2", "Peak   velocity   =     3.150", "30.650", "30.660",
       0, "velocity: stated peak 3.150 at 30.660 s, found 3.1497670 at 30.650 s"},
      {"v1_peak_time", "CE89146.V1", "Max  =   .079", "30.590", "31.590", 0,
       "acceleration: stated peak 0.079 at 31.590 s, found 0.079180 at 30.590 s"},
      {"v1_points", "CE89146.V1", "No. of Points =  13200", "13200", "13000", 0,
       "acceleration: stated 13000 points, found 13200"},
      {"v2_count_line", "CE89146.V2", " 12000 points of accel data", "12000", "11992", 0,
       "acceleration: stated 11992 points, found 12000"},
      {"v2_velocity_peak", "ce36456p_CE36456.V2", "PEAK   VELOCITY   =   -28.253", "-28.253",
       "-29.253", 0, "velocity: stated peak -29.253 at 11.100 s, found -28.253 at 11.10 s"},
      {"raw_peak_in_g", "NEWPORT.RAW", "MAX  =  -.055", "-.055", "-.065", 0,
       "acceleration: stated peak -0.65 at 15.992 s, found -0.549 at 15.992 s"},
      {"unknown_values_are_no_mismatch", "CE89146.V1", "Max  =   .079", ".079 g , at  30.590",
       "-999.000 g , at  -999.000", 0, ""},
      {"unknown_points_are_no_mismatch", "CE89146.V1", "No. of Points =  13200", "13200", " -999",
       0, ""},
      {"points_beyond_any_count_are_not_stated", "CE89146.V1", "No. of Points =  13200", "13200",
       "99999999999999999999", 0, ""},
  };
  for (const check_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = fixture(c.volume);
    std::size_t line = line_containing(bytes, c.line_text);
    ASSERT_GT(line, 0u);
    std::string text = line_of(bytes, line);
    text.replace(text.find(c.from), std::string(c.from).size(), c.to);
    converted found = convert_bytes(c.volume, with_line(bytes, line, text));
    ASSERT_TRUE(found.outcome.ok()) << found.outcome.failure;
    EXPECT_EQ(found.outcome.channels[c.channel_index].check, c.check);
    EXPECT_EQ(found.tables, convert_bytes(c.volume, bytes).tables) << "converted all the same";
  }
}

// -999 is how a header says it does not know: no value, in the checks and
// in the sidecar.
TEST(variants, unknown_header_values_are_null_in_the_sidecar) {
  std::string bytes = fixture("CE89146.V1");
  bytes = with_line(bytes, 11,
                    "No. of Points =   -999  Record Length = 66.000 sec   at 200 Samples/sec");
  bytes = with_line(
      bytes, 12, "Units of uncor data are sec and g .        Max  = -999.000 g , at -999.000 sec.");
  converted found = convert_bytes("CE89146.V1", bytes);
  ASSERT_TRUE(found.outcome.ok()) << found.outcome.failure;
  const nlohmann::json& chan1 = found.sidecar["channels"][0];
  EXPECT_TRUE(chan1["stated_points"].is_null());
  EXPECT_TRUE(chan1["series"][0]["stated_peak"].is_null());
  EXPECT_EQ(chan1["series"][0]["stated_points"], 13200);  // the count line's
  EXPECT_EQ(found.outcome.channels[0].stated_peak, "");
  EXPECT_EQ(found.outcome.channels[0].check, "");
}

}  // namespace
}  // namespace cdmg2csv::volumes
