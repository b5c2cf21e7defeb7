#include "formats/csmip/component_file.h"

#include "constants.h"
#include "formats/csmip/csmip_format.h"
#include "formats/csmip/read_block.h"
#include "formats/decimal_text.h"
#include "formats/volume_text.h"

namespace cdmg2csv::volumes::csmip {
namespace {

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
  if (lines.size() < header) return false;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (is_end_line(lines[k])) return false;
    if (k >= header && !is_component_data_line(lines[k])) return false;
  }
  return true;
}

}  // namespace cdmg2csv::volumes::csmip
