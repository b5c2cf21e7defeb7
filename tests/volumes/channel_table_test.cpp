// A channel's table from the model alone: its header row named by the
// series and their units, each value the field's text with only a leading
// zero added, time k × dt exactly or the file's own, through a buffer far
// smaller than the table.

#include "volumes/channel_table.h"

#include <gtest/gtest.h>

#include "volumes/volume_files.h"
#include "volumes/volume_outputs.h"

namespace cdmg2csv::volumes {
namespace {

using testing::fresh_folder;
using testing::read_file;

data_series series_of(series_kind kind, std::string units, std::vector<std::string_view> fields) {
  data_series s;
  s.kind = kind;
  s.units = std::move(units);
  s.fields = std::move(fields);
  return s;
}

// The table `c` makes.
std::string table_of(const channel& c) {
  fresh_folder folder;
  output_file out;
  EXPECT_FALSE(failed(open_output(folder.at("t.csv"), out)));
  row_buffer buffer;
  EXPECT_FALSE(failed(write_channel_table(c, out, buffer)));
  EXPECT_FALSE(failed(close_output(out)));
  return read_file(folder.at("t.csv"));
}

TEST(channel_table, counted_series_share_the_step_s_times) {
  channel c;
  c.dt_scaled = 5;
  c.dt_decimals = 3;
  c.series.push_back(series_of(series_kind::acceleration, "cm_s2", {"-.000010", "1.5", "-0.25"}));
  c.series.push_back(series_of(series_kind::velocity, "cm_s", {".5", "-.0000192", "1.0D-05"}));
  EXPECT_EQ(table_of(c),
            "time_s,acceleration_cm_s2,velocity_cm_s\n"
            "0.000,-0.000010,0.5\n"
            "0.005,1.5,-0.0000192\n"
            "0.010,-0.25,1.0D-05\n");
}

TEST(channel_table, pairs_take_the_file_s_own_times) {
  channel c;
  c.times = {".000", ".016", "59.998"};
  c.series.push_back(series_of(series_kind::acceleration, "g_10", {".016", "-.013", "1.2"}));
  EXPECT_EQ(table_of(c), "time_s,acceleration_g_10\n0.000,0.016\n0.016,-0.013\n59.998,1.2\n");
}

// A table of many times the buffer: every row whole, in order, the time
// of the last exact.
TEST(channel_table, a_table_larger_than_its_buffer_is_whole) {
  std::vector<std::string> texts;
  const std::size_t rows = 4 * channel_table_buffer_size / 20;
  for (std::size_t k = 0; k < rows; ++k) texts.push_back(std::to_string(k) + ".25");
  channel c;
  c.dt_scaled = 1;
  c.dt_decimals = 2;
  std::vector<std::string_view> fields(texts.begin(), texts.end());
  c.series.push_back(series_of(series_kind::acceleration, "g", fields));
  const std::string table = table_of(c);
  std::string expected = "time_s,acceleration_g\n";
  for (std::size_t k = 0; k < rows; ++k) {
    std::string time =
        std::to_string(k / 100) + "." + std::to_string(k % 100 / 10) + std::to_string(k % 10);
    expected += time + "," + texts[k] + "\n";
  }
  EXPECT_EQ(table.size(), expected.size());
  EXPECT_TRUE(table == expected);
}

}  // namespace
}  // namespace cdmg2csv::volumes
