#include "formats/csmip/component_file.h"

#include "constants.h"
#include "formats/csmip/csmip_format.h"
#include "formats/csmip/read_block.h"
#include "formats/decimal_text.h"
#include "formats/volume_text.h"

namespace cdmg2csv::volumes::csmip {
namespace {

// Data lines to each damaged line a component file may have.
constexpr std::size_t lines_per_damaged_line = 1000;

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

bool is_component_file(std::string_view text) {
  if (!starts_with_word(first_line(text), v1_first_line)) return false;
  // A volume's channels end in end lines: found at once, without the lines.
  if (text.find(end_of_channel_line) != std::string_view::npos) return false;
  text_lines lines;
  lines.split(text);
  const auto header = static_cast<std::size_t>(header_length);
  // Its first data line whole; then a damaged line or two leave it a
  // component file, which the programs that read such files then locate. A
  // volume cut before its first end line has header lines among its data,
  // and lines of 9-column fields.
  if (lines.size() <= header || !is_component_data_line(lines[header])) return false;
  const std::size_t damage_allowed = 1 + (lines.size() - header) / lines_per_damaged_line;
  std::size_t damaged = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (is_end_line(lines[k])) return false;
    if (k >= header && !is_component_data_line(lines[k]) && ++damaged > damage_allowed)
      return false;
  }
  return true;
}

}  // namespace cdmg2csv::volumes::csmip
