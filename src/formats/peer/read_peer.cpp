/*
 * Reads the NGA database's one-channel files and judges a file's head for the registry. read_peer
 * first checks the count line: a whole, nonzero number of points and a decimal step followed only
 * by a seconds unit. It then copies the header lines and reads the stated number of values after
 * them. Values past that count are tallied into values_after rather than failing the read. Only
 * after the values are read does it fill the event, station, component and record number into the
 * volume.
 */
#include "formats/peer/read_peer.h"

#include <algorithm>
#include <utility>

#include "formats/add_channel.h"
#include "formats/column_units.h"
#include "formats/decimal_text.h"
#include "formats/field_stores.h"
#include "formats/peer/peer_format.h"
#include "formats/read_values.h"

namespace cdmg2csv::volumes::peer {
namespace {

// Line `index` (0-based) of the start of a file; empty past what `head` holds.
std::string_view line_of(std::string_view head, std::size_t index) {
  // Each pass drops one line from the front of head. If head runs out before line `index`, the
  // result is empty, so tests made on a short head see an empty line and fail or fall to their
  // default.
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t end = head.find('\n');
    if (end == std::string_view::npos) return {};
    head.remove_prefix(end + 1);
  }
  return first_line(head);
}

bool has(std::string_view line, std::string_view label) {
  return find_label(line, label) != std::string_view::npos;
}

// Passed to read_values so that only the stated count or the end of the text stops the values.
bool never_ends(std::string_view) {
  return false;
}

// The token after `label` on `line`, without a trailing comma.
std::string_view value_after(std::string_view line, std::string_view label) {
  const std::size_t at = find_label(line, label);
  if (at == std::string_view::npos) return {};
  std::string_view token = first_token(line.substr(at));
  while (!token.empty() && token.back() == ',') token.remove_suffix(1);
  return token;
}

// After the step, its unit, seconds, and nothing more: "DT=   .0050 SEC,".
bool in_seconds(std::string_view line, std::string_view step) {
  // This is called only after value_after found the step label, so find_label cannot be npos here.
  // The short-circuit order of the test in read_peer keeps it so.
  std::string_view rest = after_token(line.substr(find_label(line, step_label)), step);
  while (!rest.empty() && rest.front() == ',') rest = trim_left(rest.substr(1));
  const std::string_view unit = first_token(rest);
  std::string_view word = unit;
  while (!word.empty() && word.back() == ',') word.remove_suffix(1);
  if (!is_word(word, seconds_word) && !is_word(word, seconds_plural)) return false;
  const std::string_view after = after_token(rest, unit);
  // Only commas and blanks may follow the unit. "SEC," passes; "SEC, 2" fails.
  return after.find_first_not_of(", \t") == std::string_view::npos;
}

volume_error bad_count(const text_lines& lines) {
  volume_error e = line_error(volume_error_kind::bad_label_line, lines, count_line, 1);
  e.detail = "the line of points and step (\"NPTS=   7999, DT=   .0050 SEC\")";
  return e;
}

// "Loma Prieta, 10/18/1989, Gilroy - Gavilan Coll., 67": the event and its
// date, the station, the component.
void read_event_line(std::string_view line, volume& v, channel& c) {
  // Splits the line at part_separator into at most eight trimmed parts.
  std::string_view parts[8];
  std::size_t count = 0;
  for (std::string_view rest = line; count < std::size(parts);) {
    const std::size_t comma = rest.find(part_separator);
    parts[count++] = trim(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // With fewer than three parts, the whole line is taken as the event and no station or component
  // is set.
  if (count < 3) {
    v.event = trim(line);
    return;
  }
  // For the example above, the four parts give the event "Loma Prieta, 10/18/1989", the station
  // "Gilroy - Gavilan Coll." (second to last) and the component "67" (last).
  v.event = join({parts[0], ", ", parts[1]});
  v.station_name = parts[count - 2];
  c.orientation = parts[count - 1];
  const std::string_view component = c.orientation;
  // A component of one to three digits no larger than most_azimuth becomes the azimuth and marks
  // the channel horizontal; "67" gives 67 degrees.
  if (!component.empty() && component.find_first_not_of("0123456789") == std::string_view::npos &&
      component.size() <= 3 && decimal_value(component) <= most_azimuth) {
    c.azimuth_deg = decimal_value(component);
    c.vertical = false;
  }
  for (std::string_view word : vertical_components)
    if (is_word(component, word)) c.vertical = true;
}

// "RSN763_LOMAP_GIL067.AT2" is record 763.
std::string record_number_of(std::string_view name) {
  // Returns empty where the name lacks the prefix or no digits follow it. Otherwise it returns
  // only the leading digits, stopping at the first non-digit.
  if (!starts_with_word(name, record_number_prefix)) return {};
  const std::string_view digits = name.substr(record_number_prefix.size());
  const std::size_t end = digits.find_first_not_of("0123456789");
  return std::string(digits.substr(0, end == 0 ? 0 : end));
}

}  // namespace

bool is_peer(std::string_view head) {
  // The first word settles it. Failing that, a fourth line holding both the points and the step
  // labels is taken as enough.
  if (starts_with_word(head, first_word)) return true;
  const std::string_view count = line_of(head, count_line);
  return has(count, points_label) && has(count, step_label);
}

series_kind quantity_of(std::string_view head) {
  const std::string_view line = line_of(head, quantity_line);
  // Velocity is checked before displacement. Anything else, including the empty line of a short
  // head, counts as acceleration.
  if (has(line, velocity_word)) return series_kind::velocity;
  if (has(line, displacement_word)) return series_kind::displacement;
  return series_kind::acceleration;
}

volume_error read_peer(const text_lines& lines, volume& v) {
  // At least count_line + 1 lines are needed before the count line can be indexed.
  if (lines.size() <= count_line) return bad_count(lines);
  const std::string_view count = lines[count_line];
  const std::string_view points_text = value_after(count, points_label);
  const std::string_view step_text = value_after(count, step_label);
  // Points must be digits only, no more than most_count_digits of them, and not zero. The step
  // must be a decimal, and in_seconds runs last so that it sees a step whose label was found.
  if (points_text.empty() || points_text.size() > most_count_digits ||
      points_text.find_first_not_of("0123456789") != std::string_view::npos ||
      decimal_value(points_text) == 0 || !is_decimal(step_text) || !in_seconds(count, step_text))
    return bad_count(lines);
  channel c;
  c.number = 1;
  c.first_line = 1;
  for (std::size_t i = 0; i < header_lines; ++i) c.text_header.push_back(lines[i]);
  // A positive step that step_of_text rejects is too long; a zero one is no step. Either error is
  // located at the 1-based count line.
  if (!step_of_text(step_text, c.dt_scaled, c.dt_decimals)) {
    volume_error e = error_at(decimal_value(step_text) > 0 ? volume_error_kind::step_too_long
                                                           : volume_error_kind::no_step,
                              count_line + 1);
    e.channel = 1;
    e.text = step_text;
    return e;
  }
  // The step text is rebuilt from the scaled integer and its decimals rather than copied as
  // written.
  c.dt_text = scaled_text(static_cast<std::uint64_t>(c.dt_scaled), c.dt_decimals);
  c.dt = decimal_value(c.dt_text);
  data_series s;
  // The quantity is read again from the file's own bytes, which the registry sets before reading.
  s.kind = quantity_of(*v.bytes);
  const std::string_view quantity = lines[quantity_line];
  // The units are the token after units_label on the quantity line, where that label appears;
  // otherwise units_text stays empty.
  if (const std::size_t units = find_label(quantity, units_label); units != std::string_view::npos)
    s.units_text = first_token(quantity.substr(units));
  s.units = column_units(s.units_text);
  s.stated_points = static_cast<long long>(decimal_value(points_text));
  s.count_line = count_line + 1;
  std::size_t at = header_lines;
  const auto wanted = static_cast<std::size_t>(s.stated_points);
  // The store is sized for no more values than the remaining lines could hold at per_line each, so
  // a huge stated count in a short file does not size it by the count.
  s.fields = take_field_store(std::min(wanted, (lines.size() - at + 1) * values_layout.per_line));
  volume_error e =
      read_values(lines, at, values_layout, wanted, s.fields, never_ends, &c.values_after);
  if (failed(e)) {
    e.channel = 1;
    return e;
  }
  // The text ended before the stated count: block_cut_short, giving the number found and the
  // number stated.
  if (s.fields.size() < wanted)
    return values_cut_short(lines, at, 1, kind_name(s.kind), s.fields.size(), s.stated_points);
  // Fields on the lines after the last one read are counted as well.
  c.values_after += fields_after(lines, at, values_layout);
  c.series.push_back(std::move(s));
  // The event line is read only after the values succeed, so a failed read sets no event, station
  // or component.
  read_event_line(lines[event_line], v, c);
  v.record_number = record_number_of(v.source_name);
  return add_channel(std::move(c), v);
}

}  // namespace cdmg2csv::volumes::peer
