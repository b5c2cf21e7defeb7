/*
 * Reads one record in a fixed order. First the text header, whose length comes from its first
 * line; then the integer header, the real header and the comments; then a series per data line, up
 * to the end line. After that, the time step and the channel's facts are derived from the headers.
 * Every function moves the shared index `at` past what it consumed, so each step begins where the
 * last one stopped. `read_record_headers` is also used by the spectra reader.
 */
#include "formats/cosmos/read_record.h"

#include <algorithm>
#include <utility>

#include "formats/cosmos/cosmos_format.h"
#include "formats/cosmos/label_lines.h"
#include "formats/cosmos/record_facts.h"
#include "formats/field_stores.h"
#include "formats/read_values.h"

namespace cdmg2csv::volumes::cosmos {
namespace {

// Values run until their count, or a line that ends them early.
bool ends_values(std::string_view line) {
  // Stopping at a data line or an end line means a short block is reported as cut short, instead
  // of taking in the next block's numbers as its own.
  return is_end_line(line) || is_data_line(line);
}

volume_error label_missing(const text_lines& lines, std::size_t at, int number,
                           std::string_view what) {
  volume_error e = line_error(volume_error_kind::bad_label_line, lines, at, number);
  e.detail = what;
  return e;
}

// A header: its label line at lines[at], then the values it counts.
volume_error read_header(const text_lines& lines, std::size_t& at, int number,
                         std::string_view label, std::string_view what,
                         std::vector<std::string_view>& values) {
  long long count = 0;
  block_layout layout;
  // The bounds check comes first, so a record that ends after its text header reports the missing
  // label instead of indexing past the end.
  if (at >= lines.size() || !read_label_line(lines[at], label, count, layout))
    return label_missing(lines, at, number, what);
  ++at;
  volume_error e =
      read_values(lines, at, layout, static_cast<std::size_t>(count), values, ends_values);
  if (failed(e)) return e;
  if (values.size() < static_cast<std::size_t>(count))
    return values_cut_short(lines, at, number, label, values.size(), count);
  return {};
}

volume_error read_comments(const text_lines& lines, std::size_t& at, int number, channel& c) {
  // When `at` is past the end, `count` is -1 and the `||` short-circuits before `lines[at]` is
  // read.
  long long count = at < lines.size() ? leading_count(lines[at]) : -1;
  if (count < 0 || find_label(lines[at], comments_label) == std::string_view::npos)
    return label_missing(lines, at, number,
                         "the comments' label line (\"2 Comment line(s) follow, "
                         "each starting with a \\\"|\\\":\")");
  ++at;
  // A data line ends the comments early without an error: "2 Comment line(s)" followed by a single
  // comment and then a data line keeps one comment.
  for (; count > 0 && at < lines.size() && !is_data_line(lines[at]); --count)
    c.comments.push_back(lines[at++]);
  return {};
}

// A data block: its data line at lines[at], then its samples.
volume_error read_series(const text_lines& lines, std::size_t& at, channel& c) {
  data_line stated;
  volume_error e = parse_data_line(lines[at], at + 1, stated);
  if (failed(e)) return e;
  data_series s;
  // When the data line's words name no quantity, the kind comes from the integer header's
  // parameter code.
  s.kind = stated.kind_stated ? stated.kind : parameter_kind(c);
  s.units_text = stated.units_text;
  s.units = stated.units_column;
  s.units_code = stated.units_code;
  s.stated_points = stated.points;
  // `at` held the data line's 0-based index; after the increment it is that line's 1-based number
  // and also the index of the first value line.
  s.count_line = ++at;
  const auto wanted = static_cast<std::size_t>(stated.points);
  // Room for what the lines left can hold, whatever the count claims.
  s.fields = take_field_store(std::min(wanted, (lines.size() - at + 1) * stated.layout.per_line));
  e = read_values(lines, at, stated.layout, wanted, s.fields, ends_values);
  if (failed(e)) return e;
  if (s.fields.size() < wanted)
    return values_cut_short(lines, at, c.number, kind_name(s.kind), s.fields.size(), stated.points);
  c.series.push_back(std::move(s));
  return {};
}

}  // namespace

volume_error read_record_headers(const text_lines& lines, std::size_t& at, int number, channel& c) {
  c.number = number;
  c.first_line = at + 1;
  // The stated count includes the first line itself, which is why the copy starts at `at`. If the
  // file ends early, fewer lines are copied and the integer header's label check fails instead.
  const long long text_lines_stated = text_line_count(lines[at]);
  if (text_lines_stated == 0)
    return line_error(volume_error_kind::no_text_line_count, lines, at, number);
  for (long long i = 0; i < text_lines_stated && at < lines.size(); ++i)
    c.text_header.push_back(lines[at++]);
  volume_error e = read_header(lines, at, number, integer_header_label,
                               "the integer header's label line (\"100 Integer-header values "
                               "follow on 10 lines, Format= (10I8)\")",
                               c.integer_header);
  if (failed(e)) return e;
  e = read_header(lines, at, number, real_header_label,
                  "the real header's label line (\"100 Real-header values follow on 17 lines, "
                  "Format= (6F13.6)\")",
                  c.real_header);
  if (failed(e)) return e;
  e = read_comments(lines, at, number, c);
  if (failed(e)) return e;
  // This must run before any `integer_value` or `real_value` lookup (`read_step`,
  // `read_channel_facts`), because those lookups compare against the markers it sets.
  read_unknown_values(c);
  return {};
}

volume_error read_record(const text_lines& lines, std::size_t& at, int number, channel& c) {
  volume_error e = read_record_headers(lines, at, number, c);
  if (failed(e)) return e;
  at = skip_blank_lines(lines, at);
  // A record needs at least one data block; blocks may be separated by blank lines.
  if (at >= lines.size() || !is_data_line(lines[at]))
    return line_error(volume_error_kind::no_data, lines, at, number);
  while (at < lines.size() && is_data_line(lines[at])) {
    e = read_series(lines, at, c);
    if (failed(e)) return e;
    at = skip_blank_lines(lines, at);
  }
  if (at >= lines.size() || !is_end_line(lines[at]))
    return line_error(volume_error_kind::no_end_line, lines, at, number);
  ++at;
  // The step and the facts are read only after every series is present, because `read_peak`
  // attaches the peak to one of them.
  e = read_step(c);
  if (failed(e)) return e;
  read_channel_facts(c);
  return {};
}

}  // namespace cdmg2csv::volumes::cosmos
