// The volumes' catalog resumes from a catalog an earlier version wrote,
// before a channel's number at the station had a column of its own.

#include "volumes/volume_catalog.h"

#include <gtest/gtest.h>

#include "volumes/volume_files.h"

namespace cdmg2csv::volumes {
namespace {

using testing::fresh_folder;
using testing::write_file;

TEST(volume_catalog, an_older_catalog_is_read_by_its_columns_names) {
  fresh_folder folder;
  write_file(folder.at("old.csv"),
             "volume,channel,orientation,station,status,points,dt,units,peak,time_of_peak,"
             "stated_peak,stated_time,check,reason\n"
             "in/a.V2,1,360 Deg,Willow Creek,ok,12000,0.005,cm_s2,77.649,30.590,77.6,30.590,,\n"
             "in/b.V2,,,,failed,,,,,,,,,\"b.V2:7: cut\"\n");
  const auto rows = read_volume_catalog(folder.at("old.csv"));
  ASSERT_EQ(2u, rows.size());
  ASSERT_EQ(1u, rows.at("in/a.V2").size());
  const volume_row& a = rows.at("in/a.V2")[0];
  EXPECT_EQ(1, a.channel.channel);
  EXPECT_EQ(0, a.channel.station_channel);
  EXPECT_EQ("in/a.V2,1,,360 Deg,Willow Creek,ok,12000,0.005,cm_s2,77.649,30.590,77.6,30.590,,,",
            volume_catalog_line(a));
  EXPECT_EQ("b.V2:7: cut", rows.at("in/b.V2")[0].reason);
}

}  // namespace
}  // namespace cdmg2csv::volumes
