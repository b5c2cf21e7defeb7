// The real volumes read whole: every channel checked against what the file
// itself states. Expected values are copied from the files: points, step and
// units from each count line (or "NO. OF POINTS" and the units line of the
// RAW file), first and last values from the first and last data lines of
// each acceleration block, peaks from the text header's "Peak acceleration ="
// (V2) or "Max =" (V1, RAW) line, station facts from its "Station No." line.

#include "volumes/read_volume.h"

#include <gtest/gtest.h>

#include <memory>

#include "formats/decimal_text.h"
#include "volumes/summarise_channel.h"
#include "volumes/volume_files.h"

namespace cdmg2csv::volumes {
namespace {

using testing::fixture;

// Reads a fixture through read_volume, with the text held in a shared string, and returns the
// volume moved out of the result even when reading failed. The failure is only recorded, with
// describe_error's message, so callers assert on channel counts before indexing.
volume read_fixture(const std::string& name) {
  read_result r = read_volume(std::make_shared<std::string>(fixture(name)), name);
  EXPECT_TRUE(r.ok()) << describe_error(name, r.error);
  return std::move(r.value);
}

// One channel of one fixture. index is its position in the volume's channels, and number is the
// one its text header states. first and last are compared after normalised, so they carry the
// leading zero the file leaves out. dt stays empty for RAW pairs, whose times come from the file.
struct channel_case {
  const char* file;
  std::size_t index;
  int number;
  const char* orientation;
  long long points;
  const char* dt;  // empty for time/value pairs
  const char* first;
  const char* last;
  const char* stated_peak;  // in the data's units
  const char* stated_time;
  const char* column;  // the acceleration's column
};

// Twelve rows: three channels from each of four files. Counts differ within a file where its count
// lines do; ce36456p's channel 1 has 3251 points, its others 3250.
const channel_case channel_cases[] = {
    {"CE89146.V1", 0, 1, "360 Deg", 13200, "0.005", "0.000010", "-0.000093", "0.079", "30.590",
     "acceleration_g"},
    {"CE89146.V1", 1, 2, "Up", 13200, "0.005", "0.000013", "0.000032", "0.021", "30.590",
     "acceleration_g"},
    {"CE89146.V1", 2, 3, "90 Deg", 13200, "0.005", "-0.000013", "0.000136", "-0.045", "30.575",
     "acceleration_g"},
    {"CE89146.V2", 0, 1, "360 Deg", 12000, "0.005", "-0.000010", "0.000537", "77.280", "30.585",
     "acceleration_cm_s2"},
    {"CE89146.V2", 1, 2, "Up", 12000, "0.005", "-0.000020", "0.000778", "20.529", "30.585",
     "acceleration_cm_s2"},
    {"CE89146.V2", 2, 3, "90 Deg", 12000, "0.005", "0.000108", "0.001511", "-44.200", "30.575",
     "acceleration_cm_s2"},
    {"ce36456p_CE36456.V2", 0, 1, "90 DEG", 3251, "0.020", "-3.038", "-1.308", "-267.957", "10.940",
     "acceleration_cm_s2"},
    {"ce36456p_CE36456.V2", 1, 2, "UP", 3250, "0.020", "2.335", "3.153", "-94.805", "11.680",
     "acceleration_cm_s2"},
    {"ce36456p_CE36456.V2", 2, 3, "0 DEG", 3250, "0.020", "1.527", "-4.292", "-256.231", "7.740",
     "acceleration_cm_s2"},
    {"NEWPORT.RAW", 0, 1, "90 DEG", 12080, "", "0.016", "0.017", "-0.55", "15.992",
     "acceleration_g_10"},
    {"NEWPORT.RAW", 1, 2, "UP", 12080, "", "-0.013", "-0.008", "0.15", "16.299",
     "acceleration_g_10"},
    {"NEWPORT.RAW", 2, 3, "360 DEG", 12080, "", "-0.028", "-0.026", "0.43", "14.555",
     "acceleration_g_10"},
};

// Each case rereads its file, so every channel is checked on a fresh volume; row holds what
// summarise_channel derives from that volume and channel.
TEST(read_volume, every_channel_of_the_real_volumes_agrees_with_its_own_header) {
  for (const channel_case& c : channel_cases) {
    SCOPED_TRACE(std::string(c.file) + " channel " + std::to_string(c.number));
    volume v = read_fixture(c.file);
    ASSERT_GT(v.channels.size(), c.index);
    const channel& ch = v.channels[c.index];
    channel_summary row = summarise_channel(v, ch);
    EXPECT_EQ(ch.number, c.number);
    EXPECT_EQ(ch.orientation, c.orientation);
    EXPECT_EQ(row.points, c.points);
    EXPECT_EQ(row.dt, c.dt);
    // The stored field holds no space, because the padding of its fixed-width column is left out
    // of the view.
    EXPECT_EQ(std::string(ch.series.front().fields.front()).find_first_of(' '), std::string::npos);
    EXPECT_EQ(normalised(ch.series.front().fields.front()), c.first);
    EXPECT_EQ(normalised(ch.series.front().fields.back()), c.last);
    EXPECT_EQ(row.stated_peak, c.stated_peak);
    EXPECT_EQ(row.stated_time, c.stated_time);
    // row.units is the unit suffix alone, as in "cm_s2", so prefixing the kind rebuilds the
    // table's acceleration column name.
    EXPECT_EQ("acceleration_" + row.units, c.column);
    EXPECT_EQ(row.check, "") << "the header's points and peaks agree with the data";
  }
}

// Per-file facts. series is 1 where only acceleration is stored (V1, RAW) and 3 for V2's
// acceleration, velocity and displacement. Latitude and longitude keep the header's hemisphere
// letter, and the RAW file states no start time.
struct volume_case {
  const char* file;
  volume_layout layout;
  std::size_t channels;
  std::size_t series;  // per channel
  const char* station;
  const char* name;
  const char* latitude;
  const char* longitude;
  const char* instrument;
  const char* start_time;
};

const volume_case volume_cases[] = {
    {"CE89146.V1", volume_layout::v1, 3, 1, "89146", "Willow Creek", "40.941N", "123.633W",
     "Etna  s/n 2500", "2/13/12, 21:06:45.0 UTC (GPS)"},
    {"CE89146.V2", volume_layout::v2, 3, 3, "89146", "Willow Creek", "40.941N", "123.633W",
     "Etna  s/n 2500", "2/13/12, 21:06:45.0 UTC (GPS)"},
    {"ce36456p_CE36456.V2", volume_layout::v2, 3, 3, "36456", "PARKFIELD FAULT ZONE 14", "35.908N",
     "120.458W", "SMA-1  S/N 4384", "05/02/83, 16:42:48.2 PDT"},
    {"NEWPORT.RAW", volume_layout::raw, 3, 1, "13160", "NEWPORT BEACH - IRVINE AVE. FIRE STATION",
     "33.634N", "117.902W", "SMA-1  S/N 1690", ""},
};

// The layout is checked three ways: as read, by recognise on the whole text, and by is_volume on
// only the first 100 bytes, so a volume must be told from its opening.
TEST(read_volume, station_facts_come_from_the_labelled_lines) {
  for (const volume_case& c : volume_cases) {
    SCOPED_TRACE(c.file);
    volume v = read_fixture(c.file);
    EXPECT_EQ(v.layout, c.layout);
    EXPECT_EQ(recognise(fixture(c.file)), c.layout);
    EXPECT_TRUE(is_volume(fixture(c.file).substr(0, 100)));
    ASSERT_EQ(v.channels.size(), c.channels);
    for (const channel& ch : v.channels) EXPECT_EQ(ch.series.size(), c.series);
    EXPECT_EQ(v.station_number, c.station);
    EXPECT_EQ(v.station_name, c.name);
    EXPECT_EQ(v.latitude, c.latitude);
    EXPECT_EQ(v.longitude, c.longitude);
    EXPECT_EQ(v.instrument, c.instrument);
    EXPECT_EQ(v.start_time, c.start_time);
  }
}

// The V2 velocity and displacement blocks, with their own count lines and
// format tag (8f10.7), and their stated peaks.
TEST(read_volume, corrected_series_each_follow_their_count_line) {
  volume v = read_fixture("CE89146.V2");
  const channel& c = v.channels.front();
  ASSERT_EQ(c.series.size(), 3u);
  // For each series: the units suffix, the first field after normalised, and the header's stated
  // peak value and time as text.
  struct expected {
    series_kind kind;
    const char* units;
    const char* first;  // line 47, 1548, 3049
    const char* peak;   // lines 18-20
    const char* time;
  };
  const expected cases[] = {
      {series_kind::acceleration, "cm_s2", "-0.000010", "77.280", "30.585"},
      {series_kind::velocity, "cm_s", "-0.0000192", "3.150", "30.650"},
      {series_kind::displacement, "cm", "-0.0000117", "0.165", "30.765"},
  };
  // The series keep the file's order (acceleration, velocity, displacement), and every block holds
  // all 12000 fields its count line states.
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(kind_name(cases[i].kind));
    EXPECT_EQ(c.series[i].kind, cases[i].kind);
    EXPECT_EQ(c.series[i].units, cases[i].units);
    EXPECT_EQ(c.series[i].fields.size(), 12000u);
    EXPECT_EQ(normalised(c.series[i].fields.front()), cases[i].first);
    EXPECT_EQ(c.series[i].peak.value, cases[i].peak);
    EXPECT_EQ(c.series[i].peak.time, cases[i].time);
  }
  // The filter band is the header's text with its own spacing kept.
  EXPECT_EQ(c.filter_band, "3 dB pts at   .30 and 40.00 cyc/sec");
}

// Text that is no volume: nothing, a CSV header, a station line alone, and two raw bytes.
// is_volume and recognise refuse each, and read_volume reports empty_file only for the empty text
// and not_a_volume for the rest.
TEST(read_volume, files_that_are_no_volume_are_told_by_their_first_line) {
  const char* others[] = {"", "time,acceleration\n", "Station No. 89146\r\n", "\x1a\x1a"};
  for (const char* text : others) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(is_volume(text));
    EXPECT_EQ(recognise(text), volume_layout::none);
    EXPECT_EQ(read_volume(std::make_shared<std::string>(text), "x").error.kind,
              *text == '\0' ? volume_error_kind::empty_file : volume_error_kind::not_a_volume);
  }
  // Leading spaces, a CRLF ending and lower case do not stop recognition.
  EXPECT_TRUE(is_volume("  CORRECTED ACCELEROGRAM  1\r\n"));
  EXPECT_TRUE(is_volume("uncorrected accelerogram data"));
}

}  // namespace
}  // namespace cdmg2csv::volumes
