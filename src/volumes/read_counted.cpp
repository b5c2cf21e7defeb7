/*
 * Reads channels whose series each open with a count line. read_counted_channels loops over
 * channels separated by blank lines. read_channel takes the headers, skips to the first count
 * line, reads series while count lines follow, then requires the end line. Each count line gives
 * its series' kind, units, points and step, and the series' block fills a reused field store. Each
 * channel is passed to `peaks` when whole, before add_channel stores it; the first failure stops
 * the run.
 */
#include "volumes/read_counted.h"

#include <utility>

#include "volumes/count_line.h"
#include "volumes/decimal_text.h"
#include "volumes/field_stores.h"
#include "volumes/read_block.h"
#include "volumes/read_channels.h"
#include "volumes/read_headers.h"
#include "volumes/volume_text.h"

namespace cdmg2csv::volumes {
namespace {

// One series from its count line at lines[at]; leaves `at` after its block.
volume_error read_series(const std::vector<std::string_view>& lines, std::size_t& at, channel& c) {
  count_line count;
  volume_error e = parse_count_line(lines[at], at + 1, count);
  if (failed(e)) return e;
  data_series s;
  s.kind = count.kind;
  s.units_text = count.units_text;
  s.units = column_units(count.units_text);
  s.stated_points = count.points;
  // Keeps the count line's 1-based number, since `at` is its 0-based index, while `at` moves on to
  // the first data line.
  s.count_line = ++at;
  block_layout layout = count.layout;
  // Without a width from the count line's format tag, the width comes from the first data line.
  if (layout.width == 0 && at < lines.size()) layout = layout_of_line(lines[at]);
  auto wanted = static_cast<std::size_t>(count.points);
  s.fields = take_field_store(field_room(lines, at, wanted));
  if (layout.width > 0) e = read_block(lines, at, layout, wanted, s.fields);
  if (failed(e)) return e;
  if (s.fields.size() < wanted) {
    // Fewer fields than stated fails at the line where the block stopped, with the found and
    // stated counts and no quoted text.
    e = line_error(volume_error_kind::block_cut_short, lines, at, c.number);
    e.text.clear();
    e.series = kind_name(s.kind);
    e.found = static_cast<long long>(s.fields.size());
    e.stated = count.points;
    return e;
  }
  // The first series sets the channel's step; every later one must match its field count and its
  // step text exactly, or fails as uneven at its own count line.
  if (c.series.empty()) {
    c.dt_text = count.dt_text;
    c.dt_scaled = count.dt_scaled;
    c.dt_decimals = count.dt_decimals;
    c.dt = decimal_value(c.dt_text);
  } else if (s.fields.size() != c.series.front().fields.size() || count.dt_text != c.dt_text) {
    volume_error uneven = error_at(volume_error_kind::uneven_series, s.count_line);
    uneven.channel = c.number;
    uneven.series = kind_name(s.kind);
    uneven.found = static_cast<long long>(s.fields.size());
    uneven.stated = static_cast<long long>(c.series.front().fields.size());
    return uneven;
  }
  c.series.push_back(std::move(s));
  return {};
}

volume_error read_channel(const std::vector<std::string_view>& lines, std::size_t& at, channel& c) {
  volume_error e = read_headers(lines, at, c);
  if (failed(e)) return e;
  while (at < lines.size() && !is_count_line(lines[at]) && !is_end_line(lines[at])) ++at;
  // Headers that run to an end line or the text's end with no count line give a channel without
  // data.
  if (at >= lines.size() || is_end_line(lines[at])) {
    return line_error(volume_error_kind::no_data, lines, at, c.number);
  }
  while (at < lines.size() && is_count_line(lines[at])) {
    e = read_series(lines, at, c);
    if (failed(e)) return e;
  }
  return take_end_line(lines, at, c.number);
}

}  // namespace

volume_error read_counted_channels(const std::vector<std::string_view>& lines, volume& v,
                                   find_peaks peaks) {
  for (std::size_t at = skip_blank_lines(lines, 0); at < lines.size();
       at = skip_blank_lines(lines, at)) {
    channel c;
    volume_error e = read_channel(lines, at, c);
    if (failed(e)) return e;
    peaks(c);
    e = add_channel(std::move(c), v);
    if (failed(e)) return e;
  }
  return {};
}

// Scans line by line: an end line before any count line gives false, so a count line in a later
// channel does not count.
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

}  // namespace cdmg2csv::volumes
