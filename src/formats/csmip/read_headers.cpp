/*
 * Reads the three headers a channel opens with and draws the labelled facts out of its text
 * header. read_headers runs read_text_and_integers (text lines, then lines of whole numbers), then
 * takes the real lines, and ends with read_channel_facts, which works only on the stored text
 * lines. read_station_facts and find_stated_peak are called later on a channel already read and
 * search its text header again. Every search goes through find_label, whose result is the index
 * just past the label, so callers cut the rest of the line from there.
 */
#include "formats/csmip/read_headers.h"

#include <charconv>

#include "formats/csmip/count_line.h"
#include "formats/csmip/csmip_format.h"
#include "formats/csmip/read_block.h"
#include "formats/decimal_text.h"
#include "formats/format_limits.h"
#include "formats/volume_text.h"

namespace cdmg2csv::volumes::csmip {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A line of the real header: right-justified decimals of 10 columns. A line
// of time/value pairs, whose 10-column pieces end in blanks, is not one.
bool is_real_line(std::string_view line) {
  line = trim_right(line);
  if (line.empty() || is_count_line(line)) return false;
  // Pieces are cut by width, not by blanks, so each full piece must end in a non-blank. Time/value
  // pairs of 7 columns fail here: "   .000   .016" gives a first piece "   .000   ".
  for (std::size_t col = 0; col < line.size(); col += real_field_width) {
    std::string_view piece = line.substr(col, real_field_width);
    if (piece.back() == ' ' || !is_decimal(trim(piece))) return false;
  }
  return true;
}

void cut_fields(std::string_view line, std::size_t width, std::vector<std::string_view>& out) {
  // Blank pieces give no field, so a gap in the columns shortens the list instead of leaving an
  // empty entry.
  for (std::size_t col = 0; col < line.size(); col += width) {
    std::string_view text = trim(line.substr(col, width));
    if (!text.empty()) out.push_back(text);
  }
}

// The line index of the first text header line that begins with "Chan N:",
// or that has it anywhere; npos where none.
std::size_t channel_line(const channel& c) {
  for (std::size_t i = 0; i < c.text_header.size(); ++i) {
    if (starts_with_word(c.text_header[i], channel_label)) return i;
  }
  for (std::size_t i = 0; i < c.text_header.size(); ++i) {
    if (find_label(c.text_header[i], channel_label) != std::string_view::npos) return i;
  }
  return std::string_view::npos;
}

// Up to the first run of three blanks: "Willow Creek        CGS" is "Willow Creek".
std::string_view before_wide_gap(std::string_view s) {
  s = trim(s);
  std::size_t gap = s.find("   ");
  return gap == std::string_view::npos ? s : s.substr(0, gap);
}

// "  1: 360 Deg   Roof" after "Chan": the number, then the orientation (a
// word, with "Deg" after it when there is), then the location.
bool read_channel_line(std::string_view line, channel& c) {
  std::size_t at = find_label(line, channel_label);
  std::string_view rest = trim_left(line.substr(at));
  std::size_t n = 0;
  int number = 0;
  // Reading stops at channel_number_digits digits. A longer number then has a digit where the
  // colon must stand, so the line is refused rather than read as a smaller number.
  while (n < rest.size() && n < channel_number_digits && is_digit(rest[n]))
    number = number * 10 + (rest[n++] - '0');
  if (n == 0 || n >= rest.size() || rest[n] != ':') return false;
  c.number = number;
  rest = trim_left(rest.substr(n + 1));
  std::string_view orientation = first_token(rest);
  std::string_view after = trim_left(rest.substr(orientation.size()));
  std::string_view unit = first_token(after);
  // With "360 Deg   Roof", the unit joins the orientation ("360 Deg") and the location starts
  // after it ("Roof"). Without the unit word, the second token already begins the location.
  if (starts_with_word(unit, orientation_unit)) {
    orientation = rest.substr(0, static_cast<std::size_t>(unit.data() - rest.data()) + unit.size());
    after = after_token(after, unit);
  }
  c.orientation = orientation;
  c.location = trim(after);
  // Only a numeric orientation followed by its unit gives an azimuth. A word orientation is tested
  // against vertical_words, which here can set vertical but never clear it.
  if (!unit.empty() && starts_with_word(unit, orientation_unit) &&
      is_decimal(first_token(orientation))) {
    c.azimuth_deg = decimal_value(first_token(orientation));
    c.vertical = false;
  } else {
    for (std::string_view word : vertical_words)
      if (starts_with_word(orientation, word)) c.vertical = true;
  }
  return true;
}

// The whole number at the start of `text`, after blanks; 0 where none.
int leading_number(std::string_view text) {
  text = trim_left(text);
  int number = 0;
  for (std::size_t n = 0; n < text.size() && n < channel_number_digits && is_digit(text[n]); ++n)
    number = number * 10 + (text[n] - '0');
  return number;
}

// The channel's number at the station, and its location: after their
// labels where the header has them; a location stated so replaces the
// channel line's rest, of which the "(Sta Chn: N)" is no part.
void read_station_channel(channel& c) {
  for (std::string_view line : c.text_header) {
    const std::size_t at = find_label(line, station_channel_label);
    if (at != std::string_view::npos) {
      c.station_channel = leading_number(line.substr(at));
      break;
    }
  }
  if (const std::string_view stated = text_after_label(c, location_label); !stated.empty()) {
    c.location = before_wide_gap(stated);
    return;
  }
  // Otherwise a parenthesis holding the station channel label is taken out of the location. With
  // no closing parenthesis, everything from the opening one is removed.
  const std::size_t open = c.location.find('(');
  if (open != std::string::npos && find_label(std::string_view(c.location).substr(open),
                                              station_channel_label) != std::string_view::npos) {
    const std::size_t close = c.location.find(')', open);
    c.location.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
    c.location = std::string(trim(c.location));
  }
}

bool is_hemisphere_token(std::string_view t, char a, char b) {
  if (t.size() < 2) return false;
  char h = t.back();
  return (h == a || h == b) && is_decimal(t.substr(0, t.size() - 1));
}

// "40.941N" is 40.941, "123.633W" -123.633.
double degrees(std::string_view text, char negative) {
  const double value = decimal_value(text.substr(0, text.size() - 1));
  return text.back() == negative ? -value : value;
}

std::string_view without_comma(std::string_view t) {
  return (!t.empty() && t.back() == ',') ? t.substr(0, t.size() - 1) : t;
}

}  // namespace

bool is_integer_line(std::string_view line) {
  // Blanks and minus signs may stand anywhere in the line, but a point or a letter makes it text.
  // A blank line has no digit, so it is not an integer line.
  bool digit = false;
  for (char c : line) {
    if (is_digit(c)) {
      digit = true;
    } else if (c != ' ' && c != '-') {
      return false;
    }
  }
  return digit;
}

std::string_view text_after_label(const channel& c, std::string_view label) {
  for (std::string_view line : c.text_header) {
    std::size_t at = find_label(line, label);
    if (at != std::string_view::npos) return trim(line.substr(at));
  }
  return {};
}

volume_error read_text_and_integers(const text_lines& lines, std::size_t& at, channel& c) {
  c.first_line = at + 1;
  while (at < lines.size() && !is_integer_line(lines[at]) && !is_end_line(lines[at])) {
    // The cap is checked before adding, so exactly max_text_header_lines lines pass and the next
    // one fails, located at the channel's first line.
    if (c.text_header.size() == max_text_header_lines) {
      volume_error e = error_at(volume_error_kind::long_text_header, c.first_line);
      e.found = static_cast<long long>(max_text_header_lines);
      return e;
    }
    c.text_header.push_back(lines[at++]);
  }
  while (at < lines.size() && is_integer_line(lines[at])) {
    cut_fields(lines[at++], integer_field_width, c.integer_header);
  }
  return {};
}

volume_error read_headers(const text_lines& lines, std::size_t& at, channel& c) {
  volume_error e = read_text_and_integers(lines, at, c);
  if (failed(e)) return e;
  // The real header ends at the first line that is blank, is a count line, or is not wholly
  // right-justified decimals of the real width.
  while (at < lines.size() && is_real_line(lines[at])) {
    cut_fields(lines[at++], real_field_width, c.real_header);
  }
  return read_channel_facts(c);
}

volume_error read_channel_facts(channel& c) {
  std::size_t line = channel_line(c);
  if (line == std::string_view::npos || !read_channel_line(c.text_header[line], c)) {
    return error_at(volume_error_kind::no_channel_number, c.first_line);
  }
  // With "No. of Points = 13200", the first token may be "=" or "=13200", so the token is taken
  // again past the sign.
  std::string_view points = first_token(text_after_label(c, points_label));
  if (points.starts_with('=')) points = first_token(text_after_label(c, points_label).substr(1));
  // Failing that, the first token of a line with the corrected-points label is used ("12000 points
  // of ..."). The last such line wins.
  if (points.empty()) {
    for (std::string_view text : c.text_header) {
      if (find_label(text, corrected_points_label) != std::string_view::npos) {
        points = first_token(text);
      }
    }
  }
  // A count is kept only when it is whole, non-negative and read by from_chars to its last
  // character. "13200.5", "-1" or a value past long long leave stated_points unchanged, with no
  // error.
  bool whole = !points.empty() && is_decimal(points) && points.find('.') == std::string_view::npos;
  long long stated = 0;
  auto [end, ec] = std::from_chars(points.data(), points.data() + points.size(), stated);
  bool read = whole && ec == std::errc{} && end == points.data() + points.size();
  if (read && stated >= 0) c.stated_points = stated;
  c.filter_band = text_after_label(c, filter_label);
  read_station_channel(c);
  return {};
}

void read_station_facts(const channel& c, volume& v) {
  // The first label that yields text wins, and a start time already set on the volume is kept.
  for (std::string_view label : start_time_labels) {
    if (v.start_time.empty()) v.start_time = text_after_label(c, label);
  }
  std::size_t station = c.text_header.size();
  std::size_t label_end = std::string_view::npos;
  // The first text header line holding any station label is the station line, and label_end marks
  // where that label stops.
  for (std::size_t i = 0; i < c.text_header.size() && station == c.text_header.size(); ++i) {
    for (std::string_view label : station_labels) {
      label_end = find_label(c.text_header[i], label);
      if (label_end != std::string_view::npos) {
        station = i;
        break;
      }
    }
  }
  if (station == c.text_header.size()) return;
  std::string_view line = c.text_header[station];
  std::string_view rest = trim_left(line.substr(label_end));
  std::string_view number = first_token(rest);
  v.station_number = number;
  rest = after_token(rest, number);
  std::string_view latitude = first_token(rest);
  // Coordinates are optional. From "89146   40.941N, 123.633W Etna  s/n 2500" come latitude 40.941
  // and longitude -123.633, leaving "Etna  s/n 2500" for the instrument. A longitude is sought
  // only after a latitude.
  if (is_hemisphere_token(without_comma(latitude), 'N', 'S')) {
    v.latitude = without_comma(latitude);
    v.latitude_deg = degrees(v.latitude, 'S');
    rest = after_token(rest, latitude);
    if (rest.starts_with(",")) rest = trim_left(rest.substr(1));
    std::string_view longitude = first_token(rest);
    if (is_hemisphere_token(without_comma(longitude), 'E', 'W')) {
      v.longitude = without_comma(longitude);
      v.longitude_deg = degrees(v.longitude, 'W');
      rest = after_token(rest, longitude);
    }
  }
  // Without coordinates, the instrument is everything after the station number, up to any "(".
  v.instrument = trim(rest.substr(0, rest.find('(')));
  std::size_t chan = channel_line(c);
  // The name is the line before the channel line when the channel line lies past the line after
  // the station line. With the station at index 1 and the channel at index 4, the name comes from
  // index 3. With no channel line, the line after the station line is used.
  std::size_t name =
      (chan != std::string_view::npos && chan > station + 1) ? chan - 1 : station + 1;
  if (name < c.text_header.size()) v.station_name = before_wide_gap(c.text_header[name]);
}

stated_peak find_stated_peak(const channel& c, std::string_view label) {
  std::string_view rest = text_after_label(c, label);
  std::string_view value = first_token(rest);
  if (value.empty() || !is_decimal(value) ||
      decimal_value(value) == static_cast<double>(unknown_value))
    return {};
  stated_peak peak;
  peak.value = normalised(value);
  rest = trim_left(rest.substr(value.size()));
  std::string_view units = first_token(rest);
  // In ".079 g , at  30.590 sec." the units are "g" and the time is "30.590". A bare "," or "at"
  // right after the value leaves the units empty.
  if (!units.empty() && units != "," && !is_word(units, "at")) peak.units = without_comma(units);
  // The time is kept only when the token after "at" is a decimal other than unknown_value, so a
  // peak can have a value without a time.
  std::string_view time = token_after_word(rest, "at");
  if (is_decimal(time) && decimal_value(time) != static_cast<double>(unknown_value))
    peak.time = normalised(time);
  return peak;
}

}  // namespace cdmg2csv::volumes::csmip
