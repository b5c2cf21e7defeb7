// The analog RAW layout: first line "UNCORRECTED ACCELEROGRAM DATA" as V1,
// but no count line: after the headers come time/value pairs, ten fields of
// 7 columns to a line ("   .000   .016   .005   .016 ..."), times uneven, up
// to the channel's end line. The points are stated as "NO. OF POINTS =
// 12080", the units as "UNITS OF UNCOR ACCEL ARE SEC AND G/10.", the peak as
// "MAX  =  -.055 G, AT  15.992 SEC." (in g, not the data's g/10).

#include "formats/csmip/read_raw.h"

#include <utility>

#include "formats/csmip/count_line.h"
#include "formats/csmip/csmip_format.h"
#include "formats/csmip/each_channel.h"
#include "formats/csmip/read_block.h"
#include "formats/csmip/read_counted.h"
#include "formats/csmip/read_headers.h"
#include "formats/decimal_text.h"
#include "formats/field_stores.h"
#include "formats/volume_text.h"

namespace cdmg2csv::volumes::csmip {
namespace {

// The pairs of one channel, from lines[at] (the first after its headers).
volume_error read_pairs(const text_lines& lines, std::size_t& at, channel& c) {
  block_layout layout = at < lines.size() ? layout_of_line(lines[at]) : block_layout{};
  if (layout.width == 0 || is_end_line(lines[at])) {
    return line_error(volume_error_kind::no_data, lines, at, c.number);
  }
  std::size_t wanted =
      c.stated_points > 0 ? pair_fields * static_cast<std::size_t>(c.stated_points) : 0;
  std::vector<std::string_view> fields = take_field_store(field_room(lines, at, wanted));
  volume_error e = read_block(lines, at, layout, wanted, fields);
  if (failed(e)) return e;
  data_series s;
  s.units_text = first_token(text_after_label(c, pair_units_label));
  while (s.units_text.ends_with('.')) s.units_text.pop_back();
  s.units = column_units(s.units_text);
  s.stated_points = c.stated_points;
  if (fields.size() % pair_fields != 0) {
    e = line_error(volume_error_kind::unpaired_time, lines, at - 1, c.number);
    e.text.clear();
    e.found = static_cast<long long>(fields.size());
    return e;
  }
  if (fields.size() < wanted)
    return cut_short_block(lines, at, c.number, s.kind,
                           static_cast<long long>(fields.size() / pair_fields), c.stated_points);
  split_pairs(fields, c.times, s.fields);
  s.peak = find_stated_peak(c, max_label);
  // The peak is stated in g over data in g/10: ten times its number.
  const bool tenths = s.units == tenths_of_g && column_units(s.peak.units) == g;
  s.peak.data_value = tenths ? shift_decimal_point(s.peak.value, 1) : s.peak.value;
  c.series.push_back(std::move(s));
  return {};
}

volume_error read_channel(const text_lines& lines, std::size_t& at, channel& c) {
  volume_error e = read_headers(lines, at, c);
  if (failed(e)) return e;
  e = read_pairs(lines, at, c);
  if (failed(e)) return e;
  at = skip_blank_lines(lines, at);
  return take_end_line(lines, at, c.number);
}

}  // namespace

bool is_raw(std::string_view head) {
  return starts_with_word(head, raw_first_line) && !has_count_line(head);
}

volume_error read_raw(const text_lines& lines, volume& v) {
  return read_each_channel(lines, v, read_channel);
}

}  // namespace cdmg2csv::volumes::csmip
