/*
 * Adds a read channel to the volume, refusing one whose table number is already present
 * (repeated_channel, at its first line). The first channel added supplies the station's facts.
 */
#include "formats/csmip/each_channel.h"

#include <utility>

#include "formats/csmip/read_headers.h"

namespace cdmg2csv::volumes::csmip {

volume_error add_channel(channel c, volume& v) {
  for (const channel& other : v.channels) {
    if (table_number(other) == table_number(c)) {
      volume_error e = error_at(volume_error_kind::repeated_channel, c.first_line);
      e.channel = table_number(c);
      return e;
    }
  }
  if (v.channels.empty()) read_station_facts(c, v);
  v.channels.push_back(std::move(c));
  return {};
}

}  // namespace cdmg2csv::volumes::csmip
