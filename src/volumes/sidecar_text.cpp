/*
 * Builds each volume's sidecar, one JSON document of the station, the event and every channel,
 * which channel_of, series_of and the small helpers assemble as an ordered_json so that keys keep
 * the order they are written in. It is dumped with a two-space indent and a table row end. Texts
 * from the file mostly pass through as_utf8, which keeps valid UTF-8 sequences and widens every
 * other byte as Latin-1. Empty texts and absent numbers become null, not empty strings or zeros.
 */
#include "volumes/sidecar_text.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "formats/decimal_text.h"
#include "volumes/channel_table.h"
#include "volumes/output_paths.h"
#include "volumes/volume_outputs.h"

namespace cdmg2csv::volumes {
namespace {

using json = nlohmann::ordered_json;

constexpr int json_indent = 2;

// The length of the valid UTF-8 sequence at s[i], or 0.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
  // Reads bytes as unsigned so that the shifts and comparisons below work on 0 to 255, not on a
  // sign-extended char.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a
  // continuation byte (10xxxxxx) or 0xF8 and up gives 0. So 0xE9 claims 3 bytes and is valid only
  // if two continuation bytes follow.
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
  // A sequence cut short by the end of `s` is invalid, so a lone lead byte at the end falls back
  // to Latin-1.
  if (length == 0 || i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms: leads 0xC0 and 0xC1 encode below 0x80, 0xE0 with a second byte below 0xA0
  // encodes below 0x800, and 0xF0 with one below 0x90 encodes below 0x10000.
  bool overlong = (length == 2 && lead < 0xC2) ||
                  (length == 3 && lead == 0xE0 && byte(i + 1) < 0xA0) ||
                  (length == 4 && lead == 0xF0 && byte(i + 1) < 0x90);
  // Beyond U+10FFFF: a lead above 0xF4, or 0xF4 followed by more than 0x8F.
  bool beyond = (length == 4 && (lead > 0xF4 || (lead == 0xF4 && byte(i + 1) > 0x8F)));
  // 0xED followed by 0xA0 or more would encode a UTF-16 surrogate, U+D800 to U+DFFF.
  bool surrogate = length == 3 && lead == 0xED && byte(i + 1) >= 0xA0;
  return (overlong || beyond || surrogate) ? 0 : length;
}

json text_or_null(std::string_view s) {
  return s.empty() ? json(nullptr) : json(as_utf8(s));
}

template <class number>
json number_or_null(const std::optional<number>& value) {
  return value ? json(*value) : json(nullptr);
}

// Header values as numbers (whole ones as such), the unknown value as null.
json header_values(const std::vector<std::string_view>& fields, double unknown) {
  // A field is first read as a double and compared exactly with `unknown`, so "-999" and "-999.0"
  // are both null when `unknown` is -999.
  json values = json::array();
  for (std::string_view text : fields) {
    const double value = decimal_value(text);
    if (value == unknown) {
      values.push_back(nullptr);
      continue;
    }
    long long whole = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
    // Only a text that parses whole as a long long is written as an integer: "12" becomes 12,
    // while "12.0", "+12" or " 12" stay doubles.
    if (ec == std::errc{} && end == text.data() + text.size()) {
      values.push_back(whole);
    } else {
      values.push_back(value);
    }
  }
  return values;
}

json lines_of(const std::vector<std::string_view>& lines) {
  json text = json::array();
  for (std::string_view line : lines) text.push_back(as_utf8(line));
  return text;
}

json codes_of(const channel_codes& codes) {
  return {{"network", text_or_null(codes.network)},
          {"station", text_or_null(codes.station)},
          {"location", text_or_null(codes.location)},
          {"channel", text_or_null(codes.channel)}};
}

json peak_of(const stated_peak& p) {
  // A series with no stated peak value gets null for the whole object, not an object of nulls.
  if (p.value.empty()) return nullptr;
  return {{"value", p.value}, {"units", text_or_null(p.units)}, {"time_s", text_or_null(p.time)}};
}

// A units_code or stated_points below zero means the header states none, and is written as null.
json series_of(const data_series& s) {
  return {{"quantity", series_name(s)},
          {"damping", text_or_null(s.damping)},
          {"units", text_or_null(s.units_text)},
          {"units_code", s.units_code >= 0 ? json(s.units_code) : json(nullptr)},
          {"column", table_header_column(s)},
          {"points", s.fields.size()},
          {"stated_points", s.stated_points >= 0 ? json(s.stated_points) : json(nullptr)},
          {"stated_peak", peak_of(s.peak)}};
}

json channel_of(const volume& v, const channel& c) {
  json series = json::array();
  for (const data_series& s : c.series) series.push_back(series_of(s));
  // A channel's points are those of its first series; a channel without series reports 0.
  std::size_t points = c.series.empty() ? 0 : c.series.front().fields.size();
  // Only adjacent repeats are dropped: dampings 0.02, 0.02, 0.05 give [0.02, 0.05], but 0.02,
  // 0.05, 0.02 keep all three.
  json dampings = json::array();
  for (const data_series& s : c.series)
    if (!s.damping.empty() && (dampings.empty() || dampings.back() != s.damping))
      dampings.push_back(s.damping);
  // time_from tells where sample times come from: "periods" for spectra, otherwise "dt" when the
  // file gives no times, else "file".
  return {{"number", c.number},
          {"station_channel", c.station_channel > 0 ? json(c.station_channel) : json(nullptr)},
          {"codes", codes_of(c.codes)},
          {"orientation", as_utf8(c.orientation)},
          {"azimuth_deg", number_or_null(c.azimuth_deg)},
          {"vertical", number_or_null(c.vertical)},
          {"location", as_utf8(c.location)},
          {"table", as_utf8(table_name(v.source_name, table_number(c)))},
          {"points", points},
          {"values_after", c.values_after},
          {"stated_points", c.stated_points >= 0 ? json(c.stated_points) : json(nullptr)},
          {"dt", text_or_null(c.dt_text)},
          {"dt_s", c.dt_text.empty() ? json(nullptr) : json(c.dt)},
          {"time_from", c.spectra ? "periods" : (c.times.empty() ? "dt" : "file")},
          {"dampings", dampings},
          {"series", series},
          {"filter_band", text_or_null(c.filter_band)},
          {"text_header", lines_of(c.text_header)},
          {"comments", lines_of(c.comments)},
          {"integer_header", header_values(c.integer_header, c.unknown_integer)},
          {"real_header", header_values(c.real_header, c.unknown_real)}};
}

}  // namespace

// Each valid sequence is copied; any other byte b becomes the two bytes 0xC0 | b >> 6 and 0x80 |
// (b & 0x3F), its Latin-1 code point in UTF-8: 0xE9 becomes 0xC3 0xA9. Bytes below 0x80 are always
// valid, so ASCII passes unchanged and the output is at most twice the input.
std::string as_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t n = utf8_sequence(bytes, i);
    if (n > 0) {
      out.append(bytes.substr(i, n));
      i += n;
      continue;
    }
    auto latin1 = static_cast<unsigned char>(bytes[i++]);
    out += static_cast<char>(0xC0 | (latin1 >> 6));
    out += static_cast<char>(0x80 | (latin1 & 0x3F));
  }
  return out;
}

std::string sidecar_text(const volume& v) {
  json channels = json::array();
  for (const channel& c : v.channels) channels.push_back(channel_of(v, c));
  json doc = {{"type", layout_name(v.layout)},
              {"family", family_name(v.layout)},
              {"source", as_utf8(v.source_name)},
              {"station",
               {{"number", text_or_null(v.station_number)},
                {"name", text_or_null(v.station_name)},
                {"latitude", text_or_null(v.latitude)},
                {"longitude", text_or_null(v.longitude)},
                {"latitude_deg", number_or_null(v.latitude_deg)},
                {"longitude_deg", number_or_null(v.longitude_deg)},
                {"elevation_m", number_or_null(v.elevation_m)}}},
              {"event", text_or_null(v.event)},
              {"record_number", text_or_null(v.record_number)},
              {"instrument", text_or_null(v.instrument)},
              {"start_time", text_or_null(v.start_time)},
              {"start_time_utc", text_or_null(v.start_time_utc)},
              {"channels", channels}};
  // Every text is UTF-8 already; the replacing handler only makes sure that
  // no exception can leave here.
  std::string text = doc.dump(json_indent, ' ', false, json::error_handler_t::replace);
  // The document ends in the tables' line end, the same on every system.
  text.push_back(table_row_end);
  return text;
}

}  // namespace cdmg2csv::volumes
