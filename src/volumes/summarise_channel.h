#pragma once

#include <string>

#include "formats/volume.h"

// A channel's catalog facts and checks: what the program writes as one row
// of its catalog. Made from the model alone, whatever the layout.

namespace cdmg2csv::volumes {

/// One channel's row. Texts are decimals as written (leading zero added) or
/// empty where the volume does not say.
struct channel_summary {
  int channel = 0;
  int station_channel = 0;  // its number at the station; 0 where the header states none
  std::string orientation;
  std::string station;
  long long points = 0;      // values read
  std::string dt;            // the step; empty for time/value pairs
  std::string units;         // the acceleration's column spelling
  std::string peak;          // the acceleration of largest magnitude, as written
  std::string time_of_peak;  // its time (the first, where several tie)
  std::string stated_peak;   // as the header states it, in the data's units
  std::string stated_time;
  std::string check;     // empty when points and peaks agree; else what differs
  std::string dampings;  // a spectra channel's dampings, blank-separated ("0.02 0.05"); else empty
};

/// The summary of `c` of `v`. The checks, for each series: the points the
/// header states against the values read; the stated peak against the
/// largest magnitude found, within half a unit of the stated value's last
/// decimal (and peak_slack), at one of the times the largest magnitude
/// occurs (within half a unit of the stated time's last decimal). A peak
/// stated in g against data in g/10 is scaled to g/10 first; one the reader
/// takes for a magnitude agrees with a sample of either sign.
channel_summary summarise_channel(const volume& v, const channel& c);

/// The number the channel's table is named after (as `table_number`).
inline int table_number(const channel_summary& c) {
  return c.station_channel > 0 ? c.station_channel : c.channel;
}

/// The time of sample `k` of `c`: k × dt exactly, or the file's time text.
std::string sample_time(const channel& c, std::size_t k);

}  // namespace cdmg2csv::volumes
