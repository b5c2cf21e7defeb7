/*
 * Parses the lines that announce what follows them: a record's first line, the headers' label
 * lines, the data lines and the end lines. Each function works on a single `string_view` and
 * shares no state with the others. Results come back as views into the line or as plain numbers.
 * Failure is signalled by 0, by -1, by a zero-width layout, or by a `volume_error` that carries
 * the line number and, for unknown units, the 1-based columns of the code.
 */
#include "formats/cosmos/label_lines.h"

#include "formats/cosmos/cosmos_format.h"
#include "formats/volume_text.h"

namespace cdmg2csv::volumes::cosmos {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The whole number of digits at the start of `s`, or -1: none, or too many.
long long whole_number(std::string_view s) {
  // A run that reaches `most_count_digits` digits returns -1, which keeps the accumulated value
  // bounded. With no leading digit ("abc", "") the result is also -1; "70 secs" gives 70.
  std::size_t n = 0;
  long long value = 0;
  while (n < s.size() && is_digit(s[n])) {
    if (n == most_count_digits) return -1;
    value = value * 10 + (s[n++] - '0');
  }
  return n == 0 ? -1 : value;
}

bool has(std::string_view line, std::string_view label) {
  return find_label(line, label) != std::string_view::npos;
}

// Velocity is checked before displacement. When neither word appears, the kind falls back to
// acceleration, and `stated` is true only if the acceleration word itself is present.
series_kind kind_of(std::string_view words, bool& stated) {
  stated = true;
  if (has(words, velocity_word)) return series_kind::velocity;
  if (has(words, displacement_word)) return series_kind::displacement;
  stated = has(words, acceleration_word);
  return series_kind::acceleration;
}

volume_error bad_data_line(std::string_view line, std::size_t line_number) {
  volume_error e = error_at(volume_error_kind::bad_label_line, line_number);
  e.text = line;
  e.detail =
      "a data line with points, units and format (\"7000 acceleration pts, approx 70 secs, "
      "units=cm/sec2(04),Format=(8F10.5)\")";
  return e;
}

}  // namespace

bool is_first_line(std::string_view line) {
  return has(line, format_label) && has(line, text_lines_word);
}

// The count label is searched only after the format label, and the number must be followed by the
// text-lines word. Any count outside 1..`most_text_lines` gives 0, which callers treat as no count
// stated.
long long text_line_count(std::string_view line) {
  const std::size_t format = find_label(line, format_label);
  if (format == std::string_view::npos) return 0;
  const std::size_t with = find_label(line.substr(format), text_lines_count_label);
  if (with == std::string_view::npos) return 0;
  const std::string_view rest = trim_left(line.substr(format + with));
  const long long count = whole_number(rest);
  const std::string_view after = trim_left(rest.substr(first_token(rest).size()));
  if (count < 1 || count > most_text_lines || !starts_with_word(after, text_lines_word)) return 0;
  return count;
}

// The whole first token must be digits: "13400" gives 13400, while "-5" and "12a" give -1. An
// empty token passes the digit check and then gives -1 from `whole_number`.
long long leading_count(std::string_view line) {
  const std::string_view token = first_token(line);
  return token.find_first_not_of("0123456789") == std::string_view::npos ? whole_number(token) : -1;
}

block_layout format_after_label(std::string_view line) {
  const std::size_t at = find_label(line, format_word);
  if (at == std::string_view::npos) return {};
  // The offset from `find_label` is just past "Format", so an optional '=' and blanks are skipped.
  // "Format =(5F15.6)" hands "(5F15.6)" to `format_tag`; without a ')' the layout stays zero.
  std::string_view rest = trim_left(line.substr(at));
  if (rest.starts_with('=')) rest = trim_left(rest.substr(1));
  const std::size_t close = rest.find(')');
  if (close == std::string_view::npos) return {};
  return format_tag(rest.substr(0, close + 1));
}

bool read_label_line(std::string_view line, std::string_view label, long long& count,
                     block_layout& layout) {
  // `count` and `layout` are written even when the function then returns false.
  if (!has(line, label)) return false;
  count = leading_count(line);
  layout = format_after_label(line);
  return count >= 0 && layout.width > 0;
}

const units_code* known_units(long long code) {
  for (const units_code& known : units_codes)
    if (known.code == code) return &known;
  return nullptr;
}

bool is_data_line(std::string_view line) {
  const std::string_view first = first_token(line);
  // Requiring the points word after the leading number keeps a header label line ("100
  // Integer-header values follow ...") from being taken for a data line.
  return leading_count(line) >= 0 && has(after_token(line, first), points_word);
}

// Traced on "13400 acceleration pts, ..., units=g.     (02)Format=(8f9.6)": points 13400; the kind
// comes from the words before "pts"; units text "g" after the point is dropped; code 2 from inside
// the parentheses.
volume_error parse_data_line(std::string_view line, std::size_t line_number, data_line& out) {
  out.points = leading_count(line);
  const std::size_t pts = find_label(line, points_word);
  const std::size_t units = find_label(line, units_label);
  out.layout = format_after_label(line);
  if (out.points < 0 || pts == std::string_view::npos || units == std::string_view::npos ||
      out.layout.width == 0)
    return bad_data_line(line, line_number);
  out.kind = kind_of(line.substr(0, pts), out.kind_stated);
  std::string_view rest = line.substr(units);
  const std::size_t open = rest.find('(');
  if (open == std::string_view::npos) return bad_data_line(line, line_number);
  std::string_view text = trim(rest.substr(0, open));
  while (!text.empty() && (text.back() == '.' || text.back() == ',')) text.remove_suffix(1);
  out.units_text = text;
  const long long code = whole_number(rest.substr(open + 1));
  // The code must be followed by a closing ')' somewhere after the '('.
  if (code < 0 || rest.find(')', open) == std::string_view::npos)
    return bad_data_line(line, line_number);
  if (const units_code* known = known_units(code)) {
    out.units_code = known->code;
    out.units_column = known->column;
    return {};
  }
  volume_error e = error_at(volume_error_kind::unknown_units, line_number);
  // `column` is the 0-based index of the code's first digit. With '(' at index 40 and ')' at 43,
  // `first_column` is 42 and `last_column` is 43: the 1-based positions of the two digits.
  const std::size_t column = units + open + 1;
  e.first_column = column + 1;
  e.last_column = line.find(')', column);
  e.found = code;
  e.text = text;
  return e;
}

// A line ends the record if it begins with one of the end labels, or with the old end mark after
// leading blanks.
bool is_end_line(std::string_view line) {
  for (std::string_view label : end_labels)
    if (starts_with_word(line, label)) return true;
  return trim_left(line).starts_with(old_end_mark);
}

}  // namespace cdmg2csv::volumes::cosmos
