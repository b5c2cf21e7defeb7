/*
 * Derives a channel's facts from its headers once a record has been read. These are the
 * unknown-value markers, the time step, the peak, the codes, orientation and azimuth, and for the
 * first channel the station's number, name, place, instrument and start time. Header values are
 * found by position through `integer_value` and `real_value`, which pass the record's own
 * unknown-value markers to `header_value`. `read_unknown_values` must therefore run before any
 * other reader here. Text facts are trimmed views after a label; numbers are parsed and dropped
 * when missing or out of range.
 */
#include "formats/cosmos/record_facts.h"

#include <charconv>
#include <cstdio>
#include <span>

#include "formats/cosmos/cosmos_format.h"
#include "formats/decimal_text.h"
#include "formats/header_values.h"
#include "formats/volume_text.h"

namespace cdmg2csv::volumes::cosmos {
namespace {

std::optional<long long> integer_number(const channel& c, std::size_t position) {
  const std::optional<std::string_view> text = integer_value(c, position);
  if (!text) return std::nullopt;
  long long value = 0;
  // The whole text must parse as an integer; "12x" gives no value.
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc{} || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// The text after `label` on the first line of `lines` that has it, trimmed;
// empty where none.
std::string_view after_label(const std::vector<std::string_view>& lines, std::string_view label) {
  // Only the first line that has the label is used; later lines with it are ignored.
  for (std::string_view line : lines) {
    const std::size_t at = find_label(line, label);
    if (at != std::string_view::npos) return trim(line.substr(at));
  }
  return {};
}

// "1795.HNE.NP.--" (station, channel, network, location), or the last four
// parts of "NC.73177305.NP.1795.HNE.--" (network, station, channel, location).
bool read_codes(std::string_view text, bool record_id, channel_codes& codes) {
  // The first token is split at each separator into at most six parts. Text left over after six
  // parts means no match, and so does a part count that does not fit the form; in both cases
  // `codes` is left untouched.
  std::string_view parts[6];
  std::size_t count = 0;
  text = first_token(text);
  while (!text.empty() && count < 6) {
    const std::size_t dot = text.find(code_separator);
    parts[count++] = text.substr(0, dot);
    text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  }
  if (!text.empty()) return false;
  if (!record_id && count == 4) {
    codes = {std::string(parts[2]), std::string(parts[0]), std::string(parts[3]),
             std::string(parts[1])};
    return true;
  }
  if (record_id && count == 6) {
    // In the six-part form the first two parts are skipped: "NC.73177305.NP.1795.HNE.--" gives
    // network NP, station 1795, location "--" and channel HNE.
    codes = {std::string(parts[2]), std::string(parts[3]), std::string(parts[5]),
             std::string(parts[4])};
    return true;
  }
  return false;
}

// "Code:CE-23837": the network and the station.
void codes_of_station_line(const channel& c, channel_codes& codes) {
  // "CE-23837" splits at the first separator into network "CE" and station "23837". The channel
  // and location are left as they were, and without a separator nothing changes.
  const std::string_view code = first_token(after_label(c.text_header, code_label));
  const std::size_t dash = code.find(network_separator);
  if (dash == std::string_view::npos) return;
  codes.network = code.substr(0, dash);
  codes.station = code.substr(dash + 1);
}

void read_codes(channel& c) {
  // Sources are tried in order: the SCNL comment, then the record-id comment, then the station
  // line's code.
  if (read_codes(after_label(c.comments, scnl_label), false, c.codes)) return;
  if (read_codes(after_label(c.comments, record_id_label), true, c.codes)) return;
  codes_of_station_line(c, c.codes);
}

// "Sta Chan  1: 360 deg (Rcrdr Chan  1)": what stands between the channel's
// number and the recorder's.
void read_orientation(channel& c) {
  // From "Sta Chan  1: 360 deg (Rcrdr Chan  1)" the text before the last '(' and after the last
  // ':' gives "360 deg". Only the first line with the label is read.
  for (std::string_view line : c.text_header) {
    const std::size_t recorder = find_label(line, recorder_channel_label);
    if (recorder == std::string_view::npos) continue;
    std::string_view before = line.substr(0, recorder);
    before = before.substr(0, before.rfind('('));
    const std::size_t colon = before.rfind(':');
    c.orientation = trim(colon == std::string_view::npos ? before : before.substr(colon + 1));
    return;
  }
}

bool is_one_of(long long code, std::span<const long long> codes) {
  for (long long known : codes)
    if (known == code) return true;
  return false;
}

// Integer 54 an azimuth or a code; else 55 relative to the structure's 21.
void read_azimuth(channel& c) {
  // The channel code's last letter marks a vertical channel in either case; adding 'a' - 'A' gives
  // the lower-case form.
  const bool z_channel =
      !c.codes.channel.empty() && (c.codes.channel.back() == vertical_channel_letter ||
                                   c.codes.channel.back() == vertical_channel_letter + ('a' - 'A'));
  if (const std::optional<long long> stated = integer_number(c, int_azimuth)) {
    // A stated value that is neither a vertical code, nor in 0..`most_azimuth`, nor a horizontal
    // code leaves both fields as they were. Once integer 54 is stated, integers 55 and 21 are not
    // consulted.
    if (is_one_of(*stated, vertical_codes) || (*stated == 0 && z_channel)) {
      c.vertical = true;
    } else if (*stated >= 0 && *stated <= most_azimuth) {
      c.azimuth_deg = static_cast<double>(*stated);
      c.vertical = false;
    } else if (is_one_of(*stated, horizontal_codes)) {
      c.vertical = false;
    }
    return;
  }
  const std::optional<long long> relative = integer_number(c, int_relative_azimuth);
  const std::optional<long long> reference = integer_number(c, int_reference_azimuth);
  if (relative && reference && *relative >= 0 && *relative <= most_azimuth && *reference >= 0 &&
      *reference <= most_azimuth) {
    // The sum is reduced modulo `most_azimuth`, so a sum that reaches it wraps around to zero and
    // upward.
    c.azimuth_deg = static_cast<double>((*reference + *relative) % most_azimuth);
    c.vertical = false;
  } else if (z_channel) {
    c.vertical = true;
  }
}

volume_error step_error(volume_error_kind kind, const channel& c, std::string_view text) {
  volume_error e = error_at(kind, c.first_line);
  e.channel = c.number;
  e.text = text;
  return e;
}

}  // namespace

// Integer 54 is not consulted here. The millisecond value takes precedence over the seconds value,
// and a millisecond text that fails to convert is reported as no step. The step must be positive.
// The scaled form must fit, or the record fails as `step_too_long`. `dt_text` is rebuilt from the
// scaled integer, so equal steps always produce the same text; `read_cosmos` compares `dt_scaled`
// and `dt_decimals` when it joins records.
volume_error read_step(channel& c) {
  std::string seconds;
  if (const std::optional<std::string_view> millis = real_value(c, real_step_millis)) {
    seconds = millis_to_seconds(*millis);
    if (seconds.empty()) return step_error(volume_error_kind::no_step, c, *millis);
  } else if (const std::optional<std::string_view> stated = real_value(c, real_step_seconds)) {
    seconds = *stated;
  } else {
    return step_error(volume_error_kind::no_step, c, {});
  }
  if (decimal_value(seconds) <= 0) return step_error(volume_error_kind::no_step, c, seconds);
  if (!step_of_text(seconds, c.dt_scaled, c.dt_decimals))
    return step_error(volume_error_kind::step_too_long, c, seconds);
  c.dt_text = scaled_text(static_cast<std::uint64_t>(c.dt_scaled), c.dt_decimals);
  c.dt = decimal_value(c.dt_text);
  return {};
}

namespace {

// Real 64 at real 65, in the data's units: of the series the record is of.
void read_peak(channel& c) {
  // The peak goes to the last series whose kind matches the header's parameter code, or to the
  // first series when none matches.
  const std::optional<std::string_view> value = real_value(c, real_peak);
  if (!value || c.series.empty()) return;
  data_series* s = &c.series.front();
  for (data_series& each : c.series)
    if (each.kind == parameter_kind(c)) s = &each;
  s->peak.value = normalised(*value);
  s->peak.data_value = s->peak.value;
  s->peak.units = s->units_text;
  // Raw records state the largest magnitude, without its sign.
  s->peak.magnitude = true;
  if (const std::optional<std::string_view> time = real_value(c, real_peak_time))
    s->peak.time = normalised(*time);
}

// Seconds as written, to milliseconds: "39.137490" is "39.137", ".0" "00.000".
std::string milliseconds(std::string_view seconds) {
  // Digits past the third decimal place are cut, not rounded, and the whole part is padded to two
  // digits: "5.5" becomes "05.500", while a longer whole part is kept as it is.
  constexpr std::size_t places = 3;
  const std::size_t point = seconds.find('.');
  const std::string_view whole = seconds.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : seconds.substr(point + 1, places);
  std::string out(whole.size() < 2 ? 2 - whole.size() : 0, '0');
  out.append(whole);
  out.push_back('.');
  out.append(fraction);
  out.append(places - fraction.size(), '0');
  return out;
}

// Integers 40, 42-45 and real 30, all stated and in range.
std::string iso_start_time(const channel& c) {
  // Any missing value or one outside its range returns an empty text. The day is not checked
  // against its month's length, and the second may be up to 60.999. A second of "44.07" is written
  // as "44.070" before the "Z".
  const std::optional<long long> year = integer_number(c, int_year);
  const std::optional<long long> month = integer_number(c, int_month);
  const std::optional<long long> day = integer_number(c, int_day);
  const std::optional<long long> hour = integer_number(c, int_hour);
  const std::optional<long long> minute = integer_number(c, int_minute);
  const std::optional<std::string_view> second = real_value(c, real_second);
  std::uint64_t digits = 0;
  int decimals = 0;
  if (!year || !month || !day || !hour || !minute || !second || *year < 1000 || *year > 9999 ||
      *month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour < 0 || *hour > 23 ||
      *minute < 0 || *minute > 59 || second->starts_with('-') ||
      !decimal_digits(*second, digits, decimals) || decimal_value(*second) >= 61)
    return {};
  // With the ranges checked above, the formatted text is 17 characters long, well inside the
  // 32-byte buffer.
  char date[32];
  std::snprintf(date, sizeof date, "%04lld-%02lld-%02lldT%02lld:%02lld:", *year, *month, *day,
                *hour, *minute);
  return join({date, milliseconds(*second), "Z"});
}

}  // namespace

// The first two tokens after the label become the integer and real markers, in that order, with
// trailing commas removed. A token that is not a decimal leaves its marker as it was.
void read_unknown_values(channel& c) {
  std::string_view rest = after_label(c.text_header, unknown_label);
  double* markers[] = {&c.unknown_integer, &c.unknown_real};
  for (double* marker : markers) {
    std::string_view token = first_token(rest);
    rest = after_token(rest, token);
    while (!token.empty() && token.back() == ',') token.remove_suffix(1);
    if (is_decimal(token)) *marker = decimal_value(token);
  }
}

std::optional<std::string_view> integer_value(const channel& c, std::size_t position) {
  return header_value(c.integer_header, position, c.unknown_integer);
}

std::optional<std::string_view> real_value(const channel& c, std::size_t position) {
  return header_value(c.real_header, position, c.unknown_real);
}

// Code 2 gives velocity and code 3 gives displacement. Any other value, or none at all, gives
// acceleration.
series_kind parameter_kind(const channel& c) {
  const std::optional<long long> stated = integer_number(c, int_parameter);
  if (stated == 2) return series_kind::velocity;
  if (stated == 3) return series_kind::displacement;
  return series_kind::acceleration;
}

void read_channel_facts(channel& c) {
  const std::optional<long long> station_channel = integer_number(c, int_station_channel);
  // A station channel outside 1..`most_station_channel` is ignored, leaving the field at its
  // default.
  if (station_channel && *station_channel > 0 && *station_channel <= most_station_channel)
    c.station_channel = static_cast<int>(*station_channel);
  read_codes(c);
  read_orientation(c);
  // Azimuth is read after the codes because a Z channel is recognised from the channel code's last
  // letter.
  read_azimuth(c);
  c.location = after_label(c.text_header, location_label);
  c.filter_band = after_label(c.text_header, filter_label);
  read_peak(c);
}

void read_station_facts(const channel& c, volume& v) {
  channel_codes station;
  codes_of_station_line(c, station);
  // The station number comes from the channel's codes if they were found, otherwise from the
  // station line's code, and finally from the integer header.
  v.station_number = !c.codes.station.empty() ? c.codes.station : station.station;
  if (v.station_number.empty())
    if (const std::optional<std::string_view> number = integer_value(c, int_station_number))
      v.station_number = *number;
  // "Statn No: 05- 23837 Code:CE-23837  CGS  Pomona - Orange Grove & Fairplex":
  // the name follows the code and the agency.
  std::string_view rest = after_label(c.text_header, code_label);
  // Two tokens are skipped after the code label: the code itself and the agency.
  rest = after_token(rest, first_token(rest));
  v.station_name = trim(after_token(rest, first_token(rest)));
  set_coordinates(v, real_value(c, real_latitude), real_value(c, real_longitude));
  if (const std::optional<std::string_view> text = real_value(c, real_elevation))
    v.elevation_m = decimal_value(*text);
  // "Recorder: Etna   s/n 1193 ( 3 Chns of   3 at Sta) Sensor: FBA".
  const std::string_view recorder = after_label(c.text_header, recorder_label);
  const std::size_t channels = find_label(recorder, channels_label);
  // If the channels label is missing, `rfind` searches the whole text. If no '(' is found,
  // `substr` keeps the entire recorder text.
  const std::size_t open = recorder.rfind('(', channels);
  v.instrument = trim(recorder.substr(0, open));
  const std::string_view start = after_label(c.text_header, start_time_label);
  const std::size_t quality = find_label(start, time_quality_label);
  v.start_time = trim(
      start.substr(0, quality == std::string_view::npos ? quality : start.rfind('(', quality)));
  v.start_time_utc = iso_start_time(c);
}

}  // namespace cdmg2csv::volumes::cosmos
