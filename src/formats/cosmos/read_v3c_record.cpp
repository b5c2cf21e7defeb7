/*
 * Reads a spectra record. It reuses the shared header reading and skips a single dampings line. It
 * then reads arrays, each opened by a line carrying a count and a format, until some other line
 * appears. The first periods array becomes the channel's `times`. Every other array becomes a
 * series named by its quantity and damping, with its units code checked. After the end line, every
 * series must have as many values as there are periods. The channel is then flagged as spectra,
 * which `read_cosmos` checks so that such a record is never joined onto the channel before it.
 */
#include "formats/cosmos/read_v3c_record.h"

#include <algorithm>
#include <utility>

#include "formats/cosmos/cosmos_format.h"
#include "formats/cosmos/label_lines.h"
#include "formats/cosmos/read_record.h"
#include "formats/cosmos/record_facts.h"
#include "formats/decimal_text.h"
#include "formats/field_stores.h"
#include "formats/read_values.h"
#include "text_case.h"

namespace cdmg2csv::volumes::cosmos {
namespace {

bool has(std::string_view line, std::string_view label) {
  return find_label(line, label) != std::string_view::npos;
}

// A line that opens an array: its count, and a format.
bool is_array_line(std::string_view line) {
  // A nonzero format width is what separates an array's opening line from a text line that merely
  // begins with a number.
  return leading_count(line) >= 0 && format_after_label(line).width > 0;
}

bool ends_array(std::string_view line) {
  return is_end_line(line) || is_array_line(line);
}

// "units=cm/sec2(04)": the units as written and the column the code names.
volume_error read_units(std::string_view line, std::size_t line_number, data_series& s) {
  // A line without the units label is not an error; the series then keeps its default units. For
  // "units=cm/sec2(04)" the text is "cm/sec2" and the code is 4.
  const std::size_t units = find_label(line, units_label);
  if (units == std::string_view::npos) return {};
  const std::string_view rest = line.substr(units);
  const std::size_t open = rest.find('(');
  // `units_text` is set before the '(' check, so with no parenthesis it holds the whole trimmed
  // rest of the line.
  s.units_text = trim(rest.substr(0, open));
  if (open == std::string_view::npos) return {};
  const long long code = leading_count(rest.substr(open + 1, rest.find(')', open) - open - 1));
  if (const units_code* known = known_units(code)) {
    s.units_code = known->code;
    s.units = known->column;
    return {};
  }
  volume_error e = error_at(volume_error_kind::unknown_units, line_number);
  e.found = code;
  e.text = s.units_text;
  return e;
}

// "91 values of Sa for Damping = 0.05, ...": "sa" at "0.05".
void read_name(std::string_view line, data_series& s) {
  // A Fourier array takes a fixed quantity. Otherwise the quantity is the case-folded token after
  // the values-of label, or "spectrum" when that label is absent.
  if (has(line, fourier_label)) {
    s.quantity = fourier_quantity;
    return;
  }
  const std::size_t of = find_label(line, values_of_label);
  std::string_view name = of == std::string_view::npos ? "spectrum" : first_token(line.substr(of));
  s.quantity.clear();
  for (char ch : name) s.quantity.push_back(folded(ch));
  if (const std::size_t at = find_label(line, damping_label); at != std::string_view::npos) {
    std::string_view damping = first_token(line.substr(at));
    while (!damping.empty() && damping.back() == ',') damping.remove_suffix(1);
    if (is_decimal(damping)) s.damping = normalised(damping);
  }
}

volume_error read_array(const text_lines& lines, std::size_t& at, int number,
                        std::vector<std::string_view>& fields, std::string_view what) {
  // Callers reach this only on a line that passed `is_array_line`, so the leading count is not
  // negative here.
  const std::string_view line = lines[at];
  const auto count = static_cast<std::size_t>(leading_count(line));
  const block_layout layout = format_after_label(line);
  ++at;
  // The reservation is capped by the lines that are left, as in the V0c–V2c series reader.
  fields = take_field_store(std::min(count, (lines.size() - at + 1) * layout.per_line));
  volume_error e = read_values(lines, at, layout, count, fields, ends_array);
  if (failed(e)) return e;
  if (fields.size() < count)
    return values_cut_short(lines, at, number, what, fields.size(), static_cast<long long>(count));
  return e;
}

volume_error uneven_array(const data_series& s, int number, std::size_t periods) {
  volume_error e = error_at(volume_error_kind::uneven_points, s.count_line);
  e.channel = number;
  e.series = "spectrum";
  e.detail = "periods";
  e.found = static_cast<long long>(s.fields.size());
  e.stated = static_cast<long long>(periods);
  return e;
}

}  // namespace

volume_error read_v3c_record(const text_lines& lines, std::size_t& at, int number, channel& c) {
  volume_error e = read_record_headers(lines, at, number, c);
  if (failed(e)) return e;
  at = skip_blank_lines(lines, at);
  // Only the one line holding the dampings label is skipped; the arrays that follow carry their
  // own labels.
  if (at < lines.size() && has(lines[at], damping_values_label)) ++at;
  while ((at = skip_blank_lines(lines, at)) < lines.size() && is_array_line(lines[at])) {
    const std::string_view line = lines[at];
    // Only the first periods array fills `times`. A later periods line falls through and is read
    // as a series.
    if (has(line, periods_label) && c.times.empty()) {
      e = read_array(lines, at, number, c.times, periods_label);
      if (failed(e)) return e;
      continue;
    }
    data_series s;
    s.count_line = at + 1;
    read_name(line, s);
    e = read_units(line, at + 1, s);
    if (failed(e)) return e;
    e = read_array(lines, at, number, s.fields, "spectrum");
    if (failed(e)) return e;
    // The series' `stated_points` is the number of values read; the array reader has already
    // failed on any shortfall.
    s.stated_points = static_cast<long long>(s.fields.size());
    c.series.push_back(std::move(s));
  }
  // With no periods there is no period column for the rows, so the record is reported at the line
  // where the arrays stopped.
  if (c.times.empty()) {
    volume_error none = line_error(volume_error_kind::bad_label_line, lines, at, number);
    none.detail = "the periods' line (\"91 periods, Format=(8F10.4)\")";
    return none;
  }
  if (at >= lines.size() || !is_end_line(lines[at]))
    return line_error(volume_error_kind::no_end_line, lines, at, number);
  ++at;
  // Lengths are compared only after the end line, and each mismatch is reported at that series'
  // count line against the periods' count.
  for (const data_series& s : c.series)
    if (s.fields.size() != c.times.size()) return uneven_array(s, number, c.times.size());
  c.spectra = true;
  c.stated_points = static_cast<long long>(c.times.size());
  read_channel_facts(c);
  return {};
}

}  // namespace cdmg2csv::volumes::cosmos
