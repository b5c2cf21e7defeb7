#include "formats/cosmos/read_cosmos.h"

#include <utility>

#include "formats/add_channel.h"
#include "formats/cosmos/read_record.h"
#include "formats/cosmos/read_v3c_record.h"
#include "formats/cosmos/record_facts.h"

namespace cdmg2csv::volumes::cosmos {
namespace {

bool same_codes(const channel_codes& a, const channel_codes& b) {
  return a.network == b.network && a.station == b.station && a.location == b.location &&
         a.channel == b.channel;
}

// Whether record `next` goes on channel `last`: the same channel, stated
// alike, with quantities that follow the last one's (velocity after
// acceleration, displacement after velocity).
bool continues(const channel& last, const channel& next) {
  return !next.spectra && last.station_channel == next.station_channel &&
         same_codes(last.codes, next.codes) && last.orientation == next.orientation &&
         !last.series.empty() && !next.series.empty() &&
         next.series.front().kind > last.series.back().kind;
}

volume_error uneven(volume_error_kind kind, const channel& last, const data_series& s) {
  volume_error e = error_at(kind, s.count_line);
  e.channel = last.number;
  e.series = kind_name(s.kind);
  return e;
}

// Adds `next`'s series to `last`, as a V2's three series are one channel's.
volume_error join_records(channel& last, channel& next) {
  for (data_series& s : next.series) {
    if (next.dt_scaled != last.dt_scaled || next.dt_decimals != last.dt_decimals) {
      volume_error e = uneven(volume_error_kind::uneven_step, last, s);
      e.text = next.dt_text;
      e.detail = last.dt_text;
      return e;
    }
    if (s.fields.size() != last.series.front().fields.size()) {
      volume_error e = uneven(volume_error_kind::uneven_points, last, s);
      e.found = static_cast<long long>(s.fields.size());
      e.stated = static_cast<long long>(last.series.front().fields.size());
      return e;
    }
    last.series.push_back(std::move(s));
  }
  return {};
}

// A channel read already that the record names as its own, by codes the
// file states: the same record twice, whose table numbers would shift the
// channels after it.
const channel* named_alike(const volume& v, const channel& c) {
  if (c.codes.channel.empty() || c.codes.station.empty()) return nullptr;
  for (const channel& other : v.channels)
    if (same_codes(other.codes, c.codes)) return &other;
  return nullptr;
}

}  // namespace

volume_error read_cosmos(const text_lines& lines, volume& v) {
  for (std::size_t at = skip_blank_lines(lines, 0); at < lines.size() && !is_padding(lines[at]);
       at = skip_blank_lines(lines, at)) {
    channel c;
    const int number = static_cast<int>(v.channels.size()) + 1;
    volume_error e = v.layout == volume_layout::v3c ? read_v3c_record(lines, at, number, c)
                                                    : read_record(lines, at, number, c);
    if (failed(e)) return e;
    if (!v.channels.empty() && continues(v.channels.back(), c)) {
      c.number = v.channels.back().number;
      e = join_records(v.channels.back(), c);
    } else if (const channel* same = named_alike(v, c)) {
      e = error_at(volume_error_kind::repeated_channel, c.first_line);
      e.channel = same->number;
    } else {
      if (v.channels.empty()) read_station_facts(c, v);
      e = add_channel(std::move(c), v);
    }
    if (failed(e)) return e;
  }
  return {};
}

}  // namespace cdmg2csv::volumes::cosmos
