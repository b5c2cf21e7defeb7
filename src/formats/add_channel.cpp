/*
 * Checks a channel before it joins a volume, first that its times fit and then that no channel
 * already there has its table number; on either error the channel is not added.
 */
#include "formats/add_channel.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace cdmg2csv::volumes {
namespace {

bool times_fit(const channel& c) {
  const std::size_t rows = c.series.empty() ? 0 : c.series.front().fields.size();
  // Fewer than two rows always fit. Otherwise dt_scaled × (rows − 1) must not pass the uint64
  // maximum, which is tested by division: with 3 rows, dt_scaled may reach max / 2.
  return rows < 2 || static_cast<std::uint64_t>(c.dt_scaled) <=
                         std::numeric_limits<std::uint64_t>::max() / (rows - 1);
}

}  // namespace

volume_error add_channel(channel c, volume& v) {
  if (!times_fit(c)) {
    volume_error e = error_at(volume_error_kind::times_beyond, c.series.front().count_line);
    e.channel = c.number;
    e.found = static_cast<long long>(c.series.front().fields.size());
    e.text = c.dt_text;
    return e;
  }
  for (const channel& other : v.channels) {
    if (table_number(other) == table_number(c)) {
      volume_error e = error_at(volume_error_kind::repeated_channel, c.first_line);
      e.channel = table_number(c);
      return e;
    }
  }
  v.channels.push_back(std::move(c));
  return {};
}

}  // namespace cdmg2csv::volumes
