#include "formats/csmip/read_v3.h"

#include <limits>
#include <utility>

#include "formats/column_units.h"
#include "formats/csmip/csmip_format.h"
#include "formats/csmip/each_channel.h"
#include "formats/csmip/read_block.h"
#include "formats/csmip/read_headers.h"
#include "formats/decimal_text.h"
#include "formats/field_stores.h"
#include "formats/read_values.h"
#include "text_case.h"

namespace cdmg2csv::volumes::csmip {
namespace {

constexpr block_layout header_layout = {real_field_width, 8, -1};

bool has(std::string_view line, std::string_view label) {
  return find_label(line, label) != std::string_view::npos;
}

// An array ends at the next label line or the channel's end.
bool ends_array(std::string_view line) {
  return has(line, fourier_label) || has(line, damping_label) || is_end_line(line);
}

volume_error missing(const text_lines& lines, std::size_t at, int channel, std::string_view what) {
  volume_error e = line_error(volume_error_kind::bad_label_line, lines, at, channel);
  e.detail = what;
  return e;
}

// The number before "periods" on the first text line: "(78 periods, ...)"; -1 where none.
long long stated_periods(const channel& c) {
  if (c.text_header.empty()) return -1;
  const std::string_view line = c.text_header.front();
  const std::size_t word = find_label(line, periods_word);
  if (word == std::string_view::npos) return -1;
  std::string_view before = trim_right(line.substr(0, word - periods_word.size()));
  std::size_t start = before.size();
  while (start > 0 && before[start - 1] >= '0' && before[start - 1] <= '9') --start;
  const std::string_view digits = before.substr(start);
  if (digits.empty() || digits.size() > 6) return -1;
  return static_cast<long long>(decimal_value(digits));
}

// The units a spectrum's array is in, by its name, from the units line
// ("inches and sec, except Sa is in fraction of g").
std::string units_of(const channel& c, std::string_view name) {
  std::string_view said;
  for (std::string_view line : c.text_header)
    if (const std::size_t at = find_label(line, spectra_units_label); at != std::string_view::npos)
      said = line.substr(at);
  if (said.empty()) return {};
  const std::string length = has(said, inches_word) ? "in" : "cm";
  if (starts_with_word(name, time_array_prefix)) return "s";
  if (is_word(name, "sd")) return length;
  if (is_word(name, "sa")) return has(said, sa_in_g_label) ? "g" : length + "_s2";
  return length + "_s";  // Sv, PSSV
}

// The array's name as a message may keep it (the message outlives the
// array): one of the names the files use, else "spectrum".
std::string_view lasting_name(std::string_view name) {
  for (std::string_view known : array_names_known)
    if (known == name) return known;
  return fourier_quantity == name ? fourier_quantity : "spectrum";
}

// Reads one array of `count` values after lines[at], its label line.
volume_error read_array(const text_lines& lines, std::size_t& at, int channel, std::size_t count,
                        data_series& s) {
  s.count_line = at + 1;
  s.fields = take_field_store(count);
  volume_error e = read_values(lines, at, header_layout, count, s.fields, ends_array);
  if (failed(e)) {
    e.channel = channel;
    return e;
  }
  if (s.fields.size() < count) {
    e = cut_short_block(lines, at, channel, s.kind, static_cast<long long>(s.fields.size()),
                        static_cast<long long>(count));
    e.series = lasting_name(s.quantity);
    return e;
  }
  return {};
}

// The arrays' names after "Data of": "Sd,Sv,Sa,Pssv,ttSd,ttSv,ttSa :".
std::vector<std::string> array_names(std::string_view line) {
  std::vector<std::string> names;
  std::string_view rest = line.substr(find_label(line, arrays_label));
  rest = rest.substr(0, rest.find(':'));
  while (!trim(rest).empty()) {
    const std::size_t comma = rest.find(',');
    std::string name(trim(rest.substr(0, comma)));
    for (char& ch : name) ch = folded(ch);
    names.push_back(std::move(name));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

// "Damping =  .05. ...": the damping as a decimal, leading zero added.
std::string damping_of(std::string_view line) {
  std::string_view value = first_token(line.substr(find_label(line, damping_label)));
  while (!value.empty() && (value.back() == '.' || value.back() == ',')) value.remove_suffix(1);
  return is_decimal(value) ? normalised(value) : std::string(value);
}

// Each array keeps its stated periods' values; the zero padding after them
// goes, and what is not zero there is counted, not converted.
void keep_stated_periods(channel& c, std::size_t periods) {
  for (data_series& s : c.series) {
    for (std::size_t k = periods; k < s.fields.size(); ++k)
      if (decimal_value(s.fields[k]) != 0) ++c.values_after;
    if (s.fields.size() > periods) s.fields.resize(periods);
    s.stated_points = static_cast<long long>(periods);
  }
  for (std::size_t k = periods; k < c.times.size(); ++k)
    if (decimal_value(c.times[k]) != 0) ++c.values_after;
  if (c.times.size() > periods) c.times.resize(periods);
}

// The Fourier array, then each damping's arrays; `sections` gets the
// damping of each label line met.
volume_error read_arrays(const text_lines& lines, std::size_t& at, channel& c, std::size_t block,
                         std::vector<std::string>& sections) {
  at = skip_blank_lines(lines, at);
  if (at >= lines.size() || !has(lines[at], fourier_label))
    return missing(lines, at, c.number, "the Fourier spectrum's label line");
  data_series fourier;
  fourier.quantity = fourier_quantity;
  fourier.units_text = trim(lines[at].substr(find_label(lines[at], fourier_label)));
  while (!fourier.units_text.empty() && fourier.units_text.back() == '.')
    fourier.units_text.pop_back();
  fourier.units = column_units(fourier.units_text);
  ++at;
  volume_error e = read_array(lines, at, c.number, block, fourier);
  if (failed(e)) return e;
  c.series.push_back(std::move(fourier));
  while ((at = skip_blank_lines(lines, at)) < lines.size() && has(lines[at], damping_label)) {
    const std::string damping = damping_of(lines[at]);
    sections.push_back(damping);
    const std::vector<std::string> names = array_names(lines[at]);
    ++at;
    for (const std::string& name : names) {
      data_series s;
      s.quantity = name;
      s.units = units_of(c, name);
      s.damping = damping;
      e = read_array(lines, at, c.number, block, s);
      if (failed(e)) return e;
      c.series.push_back(std::move(s));
    }
  }
  return {};
}

// Each damping the line of dampings states has its arrays, in its order,
// and no other damping has: else arrays went missing, or came twice.
volume_error check_dampings(const text_lines& lines, std::size_t at, const channel& c,
                            const std::vector<std::string_view>& stated,
                            const std::vector<std::string>& found) {
  bool same = found.size() == stated.size();
  for (std::size_t k = 0; same && k < found.size(); ++k)
    same = decimal_value(found[k]) == decimal_value(stated[k]);
  if (same) return {};
  return missing(lines, at, c.number,
                 join({"the arrays of the ", std::to_string(stated.size()),
                       " dampings this line states, one set each, found sets for ",
                       std::to_string(found.size())}));
}

// The periods the first line states: a count within the block, each of
// them a period, not the block's zero padding.
volume_error check_periods(channel& c, std::size_t block) {
  const long long stated = stated_periods(c);
  if (stated <= 0 || static_cast<std::size_t>(stated) > block) {
    volume_error e = error_at(volume_error_kind::bad_label_line, c.first_line);
    e.channel = c.number;
    e.text = c.text_header.empty() ? std::string_view{} : c.text_header.front();
    e.detail = join({"a count of periods within the ", std::to_string(block),
                     " the block holds (\"(78 periods, .04 -  6.0 sec)\")"});
    return e;
  }
  const auto periods = static_cast<std::size_t>(stated);
  for (std::size_t k = 0; k < periods; ++k) {
    if (decimal_value(c.times[k]) > 0) continue;
    volume_error e = error_at(volume_error_kind::bad_label_line, c.first_line);
    e.channel = c.number;
    e.text = c.text_header.front();
    e.detail = join(
        {"as many periods as this line states, found ", std::to_string(k), " before the padding"});
    return e;
  }
  keep_stated_periods(c, periods);
  c.stated_points = stated;
  return {};
}

volume_error read_v3_channel(const text_lines& lines, std::size_t& at, channel& c) {
  volume_error e = read_text_and_integers(lines, at, c);
  if (failed(e)) return e;
  e = read_channel_facts(c);
  if (failed(e)) return e;
  e = read_values(lines, at, header_layout, spectra_real_header_values, c.real_header, ends_array);
  if (failed(e)) return e;
  if (at >= lines.size()) return missing(lines, at, c.number, "the line of dampings");
  // The line of dampings: one to a few, their labels' values again.
  const std::size_t dampings_line = at;
  std::vector<std::string_view> dampings;
  for (std::size_t col = 0; col < lines[at].size(); col += header_layout.width) {
    const std::string_view piece = lines[at].substr(col, header_layout.width);
    if (trim(piece).empty()) continue;
    if (!is_decimal(trim(piece))) return bad_field(at + 1, col, piece.size(), piece);
    dampings.push_back(trim(piece));
  }
  ++at;
  // A block of periods is a hundred or so; it grows where it is more.
  constexpr std::size_t periods_room = 128;
  c.times = take_field_store(periods_room);
  e = read_values(lines, at, header_layout, std::numeric_limits<std::size_t>::max(), c.times,
                  ends_array);
  if (failed(e)) return e;
  const std::size_t block = c.times.size();
  std::vector<std::string> sections;
  e = read_arrays(lines, at, c, block, sections);
  if (failed(e)) return e;
  e = check_dampings(lines, dampings_line, c, dampings, sections);
  if (failed(e)) return e;
  e = check_periods(c, block);
  if (failed(e)) return e;
  c.spectra = true;
  at = skip_blank_lines(lines, at);
  return take_end_line(lines, at, c.number);
}

}  // namespace

bool is_v3(std::string_view head) {
  const std::string_view line = first_line(head);
  return starts_with_word(line, v3_first_words[0]) && has(line, v3_first_words[1]);
}

volume_error read_v3(const text_lines& lines, volume& v) {
  return read_each_channel(lines, v, read_v3_channel);
}

}  // namespace cdmg2csv::volumes::csmip
