#include "volumes/read_volume.h"

#include <utility>

#include "constants.h"
#include "text_case.h"
#include "volumes/decimal_text.h"
#include "volumes/readers.h"
#include "volumes/volume_constants.h"
#include "volumes/volume_text.h"

namespace cdmg2csv::volumes {
namespace {

const volume_reader readers[] = {
    {volume_layout::v2, is_v2, read_v2},
    {volume_layout::v1, is_v1, read_v1},
    {volume_layout::raw, is_raw, read_raw},
};

std::string_view first_line(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

// A data line of a component file: fields of 10 columns, at most 8, each
// a number or blank.
bool is_component_data_line(std::string_view line) {
  line = trim_right(line);
  constexpr auto width = static_cast<std::size_t>(field_width);
  if (line.size() > width * static_cast<std::size_t>(fields_per_record)) return false;
  for (std::size_t col = 0; col < line.size(); col += width) {
    const std::string_view text = trim(line.substr(col, width));
    if (!text.empty() && !is_decimal(text)) return false;
  }
  return true;
}

}  // namespace

volume_error not_a_volume_error(std::string_view first_bytes) {
  if (first_bytes.empty()) return error_at(volume_error_kind::empty_file);
  constexpr std::size_t most_quoted = 80;
  volume_error e = error_at(volume_error_kind::not_a_volume, 1);
  e.text = first_line(first_bytes).substr(0, most_quoted);
  return e;
}

bool has_data_ending(std::string_view name) {
  for (std::string_view ending : data_endings)
    if (name.size() > ending.size() && ends_with_but_case(name, ending)) return true;
  return false;
}

bool is_component_file(std::string_view text) {
  if (!starts_with_word(first_line(text), v1_first_line)) return false;
  // A volume's channels end in end lines: found at once, without the lines.
  if (text.find(end_of_channel_line) != std::string_view::npos) return false;
  text_lines lines;
  lines.split(text);
  const auto header = static_cast<std::size_t>(header_length);
  if (lines.size() < header) return false;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (is_end_line(lines[k])) return false;
    if (k >= header && !is_component_data_line(lines[k])) return false;
  }
  return true;
}

std::span<const volume_reader> volume_readers() {
  return readers;
}

bool is_volume(std::string_view first_bytes) {
  std::string_view line = first_line(first_bytes);
  return starts_with_word(line, v1_first_line) || starts_with_word(line, v2_first_line);
}

volume_layout recognise(std::string_view head) {
  for (const volume_reader& r : volume_readers()) {
    if (r.recognise(head)) return r.layout;
  }
  return volume_layout::none;
}

volume_error read_volume(std::shared_ptr<const std::string> bytes, std::string source_name,
                         volume& out) {
  out = volume{};
  out.source_name = std::move(source_name);
  out.bytes = std::move(bytes);
  std::string_view text = *out.bytes;
  if (text.size() > text_lines::max_text_size) {
    volume_error e = error_at(volume_error_kind::too_large);
    e.found = static_cast<long long>(text.size());
    return e;
  }
  if (is_component_file(text)) return error_at(volume_error_kind::component_file);
  for (const volume_reader& r : volume_readers()) {
    if (!r.recognise(text)) continue;
    out.layout = r.layout;
    // Kept from volume to volume, as the field vectors are (field_stores.h).
    thread_local text_lines lines;
    lines.split(text);
    return r.read(lines, out);
  }
  return not_a_volume_error(text);
}

}  // namespace cdmg2csv::volumes
