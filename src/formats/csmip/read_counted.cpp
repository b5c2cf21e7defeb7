#include "formats/csmip/read_counted.h"

#include <span>
#include <utility>

#include "formats/csmip/count_line.h"
#include "formats/csmip/csmip_format.h"
#include "formats/csmip/each_channel.h"
#include "formats/csmip/read_block.h"
#include "formats/csmip/read_headers.h"
#include "formats/decimal_text.h"
#include "formats/field_stores.h"
#include "formats/volume_text.h"

namespace cdmg2csv::volumes::csmip {
namespace {

// A V1 channel holds one series; a V2 channel three, in this order.
constexpr series_kind v1_series[] = {series_kind::acceleration};
constexpr series_kind v2_series[] = {series_kind::acceleration, series_kind::velocity,
                                     series_kind::displacement};

// The V1 peak: "Max  =   .079 g , at  30.590 sec.", of the acceleration.
void find_v1_peaks(channel& c) {
  for (data_series& s : c.series) {
    if (s.kind == series_kind::acceleration) s.peak = find_stated_peak(c, max_label);
  }
}

// The V2 peaks: "Peak acceleration =  77.280  cm/sec/sec  at 30.585  sec.",
// one line per series; the labels stand in the order of series_kind.
void find_v2_peaks(channel& c) {
  for (data_series& s : c.series)
    s.peak = find_stated_peak(c, peak_labels[static_cast<std::size_t>(s.kind)]);
}

// The peaks are stated in the data's units.
void in_data_units(channel& c) {
  for (data_series& s : c.series) s.peak.data_value = s.peak.value;
}

volume_error missing(const text_lines& lines, std::size_t at, int channel, series_kind kind) {
  volume_error e = line_error(volume_error_kind::missing_series, lines, at, channel);
  e.series = kind_name(kind);
  return e;
}

// One series of `kind` from its count line at lines[at]; leaves `at` after
// its block.
volume_error read_series(const text_lines& lines, std::size_t& at, channel& c, series_kind kind) {
  count_line count;
  volume_error e = parse_count_line(lines[at], at + 1, count);
  if (failed(e)) return e;
  if (count.kind != kind) return missing(lines, at, c.number, kind);
  data_series s;
  s.kind = count.kind;
  s.units_text = count.units_text;
  s.units = column_units(count.units_text);
  s.stated_points = count.points;
  s.count_line = ++at;
  // Blank lines before the data are no data; without a tag, the first line
  // of numbers shows the width.
  at = skip_blank_lines(lines, at);
  block_layout layout = count.layout;
  if (layout.width == 0 && at < lines.size()) layout = layout_of_line(lines[at]);
  auto wanted = static_cast<std::size_t>(count.points);
  s.fields = take_field_store(field_room(lines, at, wanted));
  if (layout.width > 0) e = read_block(lines, at, layout, wanted, s.fields);
  if (failed(e)) return e;
  if (s.fields.size() < wanted)
    return cut_short_block(lines, at, c.number, s.kind, static_cast<long long>(s.fields.size()),
                           count.points);
  if (c.series.empty()) {
    c.dt_text = count.dt_text;
    c.dt_scaled = count.dt_scaled;
    c.dt_decimals = count.dt_decimals;
    c.dt = decimal_value(c.dt_text);
  } else if (count.dt_scaled != c.dt_scaled || count.dt_decimals != c.dt_decimals) {
    volume_error uneven = error_at(volume_error_kind::uneven_step, s.count_line);
    uneven.channel = c.number;
    uneven.series = kind_name(s.kind);
    uneven.text = count.dt_text;
    uneven.detail = c.dt_text;
    return uneven;
  } else if (s.fields.size() != c.series.front().fields.size()) {
    volume_error uneven = error_at(volume_error_kind::uneven_points, s.count_line);
    uneven.channel = c.number;
    uneven.series = kind_name(s.kind);
    uneven.found = static_cast<long long>(s.fields.size());
    uneven.stated = static_cast<long long>(c.series.front().fields.size());
    return uneven;
  }
  c.series.push_back(std::move(s));
  return {};
}

volume_error read_channel(const text_lines& lines, std::size_t& at, channel& c,
                          std::span<const series_kind> kinds) {
  volume_error e = read_headers(lines, at, c);
  if (failed(e)) return e;
  at = skip_blank_lines(lines, at);
  if (at >= lines.size() || is_end_line(lines[at])) {
    return line_error(volume_error_kind::no_data, lines, at, c.number);
  }
  for (const series_kind kind : kinds) {
    at = skip_blank_lines(lines, at);
    if (at >= lines.size() || !is_count_line(lines[at])) {
      // What stands where the data should begin is quoted: a count line
      // whose words were damaged, say.
      if (c.series.empty() && at < lines.size() && !is_end_line(lines[at]))
        return line_error(volume_error_kind::bad_count_line, lines, at, c.number);
      return missing(lines, at, c.number, kind);
    }
    e = read_series(lines, at, c, kind);
    if (failed(e)) return e;
  }
  at = skip_blank_lines(lines, at);
  return take_end_line(lines, at, c.number);
}

// Every channel of `lines`, each of the series `kinds`, their peaks found by `peaks`.
volume_error read_counted_channels(const text_lines& lines, volume& v,
                                   std::span<const series_kind> kinds, void (*peaks)(channel&)) {
  return read_each_channel(lines, v, [&](const text_lines& l, std::size_t& at, channel& c) {
    volume_error e = read_channel(l, at, c, kinds);
    if (failed(e)) return e;
    peaks(c);
    in_data_units(c);
    return e;
  });
}

}  // namespace

bool has_count_line(std::string_view head) {
  while (!head.empty()) {
    std::size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    if (is_end_line(line)) return false;
    if (is_count_line(line)) return true;
    head = end == std::string_view::npos ? std::string_view{} : head.substr(end + 1);
  }
  return false;
}

bool is_v1(std::string_view head) {
  return starts_with_word(head, v1_first_line) && has_count_line(head);
}

volume_error read_v1(const text_lines& lines, volume& v) {
  return read_counted_channels(lines, v, v1_series, find_v1_peaks);
}

bool is_v2(std::string_view head) {
  return starts_with_word(head, v2_first_line);
}

volume_error read_v2(const text_lines& lines, volume& v) {
  return read_counted_channels(lines, v, v2_series, find_v2_peaks);
}

}  // namespace cdmg2csv::volumes::csmip
