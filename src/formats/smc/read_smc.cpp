/*
 * Reads an SMC file's one channel in a fixed order: the text header, the integer and real headers,
 * the comment lines, then the data values. The integer header's counts decide how many comment
 * lines and values there are, and `at` carries each block's end to the next. The real header's
 * rate then decides whether the data are samples at a step or time/value pairs to split apart. The
 * peak, station, coordinates and azimuth are taken from the headers last, once the unknown markers
 * for both headers are set.
 */
#include "formats/smc/read_smc.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "formats/add_channel.h"
#include "formats/decimal_text.h"
#include "formats/field_stores.h"
#include "formats/header_values.h"
#include "formats/read_values.h"
#include "formats/smc/smc_format.h"

namespace cdmg2csv::volumes::smc {
namespace {

// Passed to read_values so that only the stated count or the end of the text stops a block.
bool never_ends(std::string_view) {
  return false;
}

// Each lookup goes through header_value with the channel's unknown-value marker for that header,
// so the markers must be set before these are called.
std::optional<std::string_view> integer_value(const channel& c, std::size_t position) {
  return header_value(c.integer_header, position, c.unknown_integer);
}

std::optional<std::string_view> real_value(const channel& c, std::size_t position) {
  return header_value(c.real_header, position, c.unknown_real);
}

// A whole number the integer header states, at least zero; -1 where none.
long long count_at(const channel& c, std::size_t position) {
  const std::optional<std::string_view> text = integer_value(c, position);
  // Negative or fractional texts give -1, as does a missing value, so callers treat any negative
  // result as "none".
  if (!text || text->starts_with('-') || text->find('.') != std::string_view::npos) return -1;
  return static_cast<long long>(decimal_value(*text));
}

// `count` values from lines[at] on, or a located failure.
volume_error read_counted(const text_lines& lines, std::size_t& at, block_layout layout,
                          std::size_t count, std::string_view what,
                          std::vector<std::string_view>& fields, long long* more = nullptr) {
  volume_error e = read_values(lines, at, layout, count, fields, never_ends, more);
  if (failed(e)) return e;
  // Running out of text before the count is an error here, unlike in read_values, which leaves the
  // judgement to its caller.
  if (fields.size() < count)
    return values_cut_short(lines, at, 1, what, fields.size(), static_cast<long long>(count));
  return {};
}

// The step of the stated rate; the rate must be a whole number of samples
// a second whose step is an exact decimal.
volume_error read_rate(channel& c, std::string_view rate, std::size_t line) {
  // The rate must be a positive whole number no larger than 1e9 whose step is an exact decimal. A
  // rate of 200 gives 0.005; a rate of 3 gives 0.333…, which is not exact and so fails as
  // inexact_step.
  const double value = decimal_value(rate);
  if (value <= 0 || value != std::floor(value) || value > 1e9 ||
      !step_of_rate(static_cast<long long>(value), c.dt_scaled, c.dt_decimals)) {
    // Located at reals_line, the first line of the real header.
    volume_error e = error_at(volume_error_kind::inexact_step, line);
    e.channel = 1;
    e.text = rate;
    return e;
  }
  c.dt_text = scaled_text(static_cast<std::uint64_t>(c.dt_scaled), c.dt_decimals);
  c.dt = decimal_value(c.dt_text);
  return {};
}

// Time/value pairs: the times apart, the values as the series.
volume_error take_pairs_apart(const text_lines& lines, std::size_t at, channel& c, data_series& s) {
  // An odd number of fields cannot be split into pairs; the error reports the field count.
  if (s.fields.size() % 2 != 0) {
    volume_error e = line_error(volume_error_kind::unpaired_time, lines, at, 1);
    e.found = static_cast<long long>(s.fields.size());
    return e;
  }
  std::vector<std::string_view> values;
  // The times go to c.times and the values replace the series' fields.
  split_pairs(s.fields, c.times, values);
  s.fields = std::move(values);
  return {};
}

// The larger in magnitude of the stated largest and smallest value, at its time.
void read_peak(const channel& c, data_series& s) {
  const std::optional<std::string_view> high = real_value(c, real_max);
  const std::optional<std::string_view> low = real_value(c, real_min);
  // Where neither extreme is stated, the peak is left empty.
  if (!high && !low) return;
  // The smallest value wins only where its magnitude is strictly larger, so a tie keeps the
  // largest. With a largest of 0.3 and a smallest of -0.4, the peak is -0.4 at the time of the
  // smallest.
  const bool low_wins =
      low && (!high || std::fabs(decimal_value(*low)) > std::fabs(decimal_value(*high)));
  s.peak.value = normalised(low_wins ? *low : *high);
  s.peak.data_value = s.peak.value;
  s.peak.units = s.units_text;
  if (const std::optional<std::string_view> time =
          real_value(c, low_wins ? real_time_of_min : real_time_of_max))
    s.peak.time = normalised(*time);
}

// "station = San Francisco, 1295 Shafter, F component=    360".
void read_station(volume& v, channel& c) {
  if (c.text_header.size() > event_line) v.event = trim(c.text_header[event_line]);
  // There is no break here, so where several lines carry the instrument label, the last one wins.
  for (std::string_view line : c.text_header)
    if (const std::size_t at = find_label(line, instrument_label); at != std::string_view::npos)
      v.instrument = first_token(line.substr(at));
  if (const std::optional<std::string_view> number = integer_value(c, int_station_number))
    v.station_number = *number;
  for (std::string_view line : c.text_header) {
    const std::size_t station = find_label(line, station_label);
    if (station == std::string_view::npos) continue;
    const std::size_t component = find_label(line, component_label);
    std::string_view name = line.substr(station);
    if (component != std::string_view::npos) {
      // The name ends at the 'c' of the component label. For the example above, the name is "San
      // Francisco, 1295 Shafter, F" and the orientation is "360".
      name = line.substr(station, line.rfind('c', component) - station);
      c.orientation = trim(line.substr(component));
    }
    name = trim(name);
    while (!name.empty() && name.back() == ',') name = trim(name.substr(0, name.size() - 1));
    v.station_name = name;
    break;
  }
  set_coordinates(v, real_value(c, real_station_latitude), real_value(c, real_station_longitude));
  // An integer component from 0 to 360 becomes the azimuth and marks the channel horizontal. The
  // orientation keeps the text as written.
  const long long azimuth = count_at(c, int_component);
  if (azimuth >= 0 && azimuth <= most_azimuth) {
    c.azimuth_deg = static_cast<double>(azimuth);
    c.vertical = false;
  }
}

}  // namespace

bool is_smc_first_line(std::string_view line) {
  const std::string_view code = first_token(line);
  // The first token must be a single digit, as in the "1" of "1 UNCORRECTED ACCELEROGRAM", and the
  // rest must start with a known data type.
  if (code.size() != 1 || code[0] < '0' || code[0] > '9') return false;
  const std::string_view rest = after_token(line, code);
  for (std::string_view type : data_types)
    if (starts_with_word(rest, type)) return true;
  return false;
}

volume_error read_smc(const text_lines& lines, volume& v) {
  channel c;
  c.number = 1;
  c.first_line = 1;
  c.unknown_integer = unknown_integer;
  // A file of fewer than eleven lines gives a shorter text header, and the integer header is then
  // read from just after it.
  for (std::size_t i = 0; i < text_header_lines && i < lines.size(); ++i)
    c.text_header.push_back(lines[i]);
  std::size_t at = c.text_header.size();
  volume_error e =
      read_counted(lines, at, integer_layout, integer_count, "integer header", c.integer_header);
  if (failed(e)) return e;
  // This is the 1-based line where the real header begins, kept for locating a bad rate later.
  const std::size_t reals_line = at + 1;
  e = read_counted(lines, at, real_layout, real_count, "real header", c.real_header);
  if (failed(e)) return e;
  // Real 1 states the real header's unknown marker. It is set before any real_value call (rate,
  // peak, coordinates) so those calls can recognise unknown values.
  c.unknown_real = decimal_value(c.real_header[real_unknown - 1]);
  // An unknown or negative comment count takes none. The loop also stops at the end of the text.
  for (long long n = std::max(0LL, count_at(c, int_comment_lines)); n > 0 && at < lines.size(); --n)
    c.comments.push_back(lines[at++]);
  const long long count = count_at(c, int_values);
  // A zero, negative, unknown or missing value count means there is no data.
  if (count <= 0) return line_error(volume_error_kind::no_data, lines, at, 1);
  data_series s;
  s.units_text = units_text;
  s.units = units_column;
  // The 1-based line where the data begin, just after the comments.
  s.count_line = at + 1;
  const auto wanted = static_cast<std::size_t>(count);
  s.fields = take_field_store(std::min(wanted, (lines.size() - at + 1) * data_layout.per_line));
  e = read_counted(lines, at, data_layout, wanted, kind_name(s.kind), s.fields, &c.values_after);
  if (failed(e)) return e;
  c.values_after += fields_after(lines, at, data_layout);
  // With a rate, integer 17 counts samples. Without one, it counts fields, so 2000 fields give
  // 1000 pairs.
  if (const std::optional<std::string_view> rate = real_value(c, real_rate)) {
    e = read_rate(c, *rate, reals_line);
    s.stated_points = count;
  } else {
    // `at` now lies past the data and locates an unpaired-time error.
    e = take_pairs_apart(lines, at, c, s);
    s.stated_points = count / 2;
  }
  if (failed(e)) return e;
  // The peak is read after units_text is set, since it copies that text.
  read_peak(c, s);
  c.series.push_back(std::move(s));
  read_station(v, c);
  return add_channel(std::move(c), v);
}

}  // namespace cdmg2csv::volumes::smc
