// The sidecar from the model alone: what the headers state, texts made
// UTF-8, numbers where they are numbers, null where nothing is stated.

#include "volumes/sidecar_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace cdmg2csv::volumes {
namespace {

// A RAW volume built by hand with one channel, so each sidecar rule shows in one field. Its
// station channel (4) differs from its number (1), the latitude is southern, the location is
// Latin-1, times come as two file pairs, and the headers hold -999 entries.
volume one_channel_volume() {
  volume v;
  v.layout = volume_layout::raw;
  v.source_name = "NEWPORT.RAW";
  v.station_number = "13160";
  v.station_name = "NEWPORT BEACH - IRVINE AVE. FIRE STATION";
  v.latitude = "33.634S";
  v.longitude = "117.902W";
  v.latitude_deg = -33.634;
  v.longitude_deg = -117.902;
  channel c;
  c.number = 1;
  c.station_channel = 4;
  c.orientation = "90 DEG";
  c.azimuth_deg = 90;
  c.vertical = false;
  c.codes.network = "CE";
  c.location = "Caf\xe9 roof";  // Latin-1
  c.times = {".000", ".016"};
  c.text_header = {"UNCORRECTED ACCELEROGRAM DATA", "CHAN  1:  90 DEG (Sta Chn: 4)"};
  c.integer_header = {"1", "-999", "2012"};
  c.real_header = {".039", "-999.00000"};
  data_series s;
  s.units_text = "G/10";
  s.units = "g_10";
  s.stated_points = 2;
  s.fields = {".016", "-.013"};
  s.peak = {"-0.055", "G", "15.992", "-0.55"};
  c.series.push_back(s);
  v.channels.push_back(c);
  return v;
}

// A RAW channel with file times has null dt and dt_s and time_from "file". Members the volume
// leaves unset, such as instrument, elevation and start time, come out null.
TEST(sidecar_text, states_what_the_headers_state) {
  const std::string text = sidecar_text(one_channel_volume());
  ASSERT_TRUE(text.ends_with("}\n"));
  const nlohmann::json doc = nlohmann::json::parse(text);
  EXPECT_EQ(doc["type"], "RAW");
  EXPECT_EQ(doc["family"], "CSMIP");
  EXPECT_EQ(doc["source"], "NEWPORT.RAW");
  EXPECT_EQ(doc["station"]["number"], "13160");
  EXPECT_EQ(doc["station"]["latitude"], "33.634S");
  EXPECT_EQ(doc["station"]["latitude_deg"], -33.634);
  EXPECT_EQ(doc["station"]["longitude_deg"], -117.902);
  EXPECT_TRUE(doc["instrument"].is_null());
  EXPECT_TRUE(doc["station"]["elevation_m"].is_null());
  EXPECT_TRUE(doc["start_time"].is_null());
  EXPECT_TRUE(doc["start_time_utc"].is_null());
  const nlohmann::json& c = doc["channels"][0];
  EXPECT_EQ(c["number"], 1);
  EXPECT_EQ(c["station_channel"], 4);
  EXPECT_EQ(c["azimuth_deg"], 90.0);
  EXPECT_EQ(c["vertical"], false);
  EXPECT_EQ(c["codes"]["network"], "CE");
  EXPECT_TRUE(c["codes"]["channel"].is_null());
  EXPECT_EQ(c["location"], "Caf\xc3\xa9 roof");
  // The table is named by the station channel, 4, not by the channel number, 1.
  EXPECT_EQ(c["table"], "NEWPORT.RAW.chan4.csv");
  EXPECT_EQ(c["points"], 2);
  // points is 2 while the channel-level stated_points is null; the stated count appears only on
  // the series.
  EXPECT_TRUE(c["stated_points"].is_null());
  EXPECT_TRUE(c["dt"].is_null());
  EXPECT_TRUE(c["dt_s"].is_null());
  EXPECT_EQ(c["time_from"], "file");
  EXPECT_EQ(c["series"][0]["column"], "acceleration_g_10");
  EXPECT_EQ(c["series"][0]["units"], "G/10");
  EXPECT_EQ(c["series"][0]["stated_points"], 2);
  EXPECT_EQ(c["series"][0]["stated_peak"]["value"], "-0.055");
  EXPECT_EQ(c["series"][0]["stated_peak"]["units"], "G");
  EXPECT_TRUE(c["filter_band"].is_null());
  EXPECT_EQ(c["text_header"].size(), 2u);
  // Header values are numbers, whole ones whole, and the unknown value null.
  EXPECT_EQ(c["integer_header"], nlohmann::json::parse("[1, null, 2012]"));
  // -999.00000 becomes null just as the integer -999 does, while .039 becomes the number 0.039.
  EXPECT_EQ(c["real_header"], nlohmann::json::parse("[0.039, null]"));
  EXPECT_TRUE(c["series"][0]["units_code"].is_null());
}

// as_utf8 keeps text that is valid UTF-8 and otherwise reads each byte as Latin-1. A surrogate's
// encoding and an overlong form are refused as UTF-8, so each of their bytes becomes two; for
// example, byte 0xED becomes 0xC3 0xAD.
TEST(sidecar_text, bytes_become_utf8) {
  struct utf8_case {
    const char* bytes;
    const char* utf8;
  };
  const utf8_case cases[] = {
      {"Ca\xf1on", "Ca\xc3\xb1on"},                  // Latin-1
      {"Ca\xc3\xb1on", "Ca\xc3\xb1on"},              // already UTF-8
      {"\xe2\x80\x93", "\xe2\x80\x93"},              // a three-byte sequence
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},  // a surrogate: no UTF-8, Latin-1
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},              // overlong: Latin-1
  };
  for (const utf8_case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(as_utf8(c.bytes), c.utf8);
  }
}

}  // namespace
}  // namespace cdmg2csv::volumes
