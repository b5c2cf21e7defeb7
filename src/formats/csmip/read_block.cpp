#include "formats/csmip/read_block.h"

#include <algorithm>

#include "formats/csmip/csmip_format.h"
#include "formats/decimal_text.h"
#include "formats/fixed_fields.h"
#include "formats/volume_text.h"

namespace cdmg2csv::volumes::csmip {
namespace {

bool ends_block(std::string_view line) {
  return is_end_line(line) || is_count_line(line);
}

// Past the stated count, a line continues the block only if its fields are
// all decimals (or blank).
bool wholly_decimals(std::string_view line, block_layout layout) {
  std::size_t full = layout.per_line * layout.width;
  if (trim(line).empty() || !trim(line.substr(std::min(full, line.size()))).empty()) return false;
  for (std::size_t col = 0; col < std::min(full, line.size()); col += layout.width) {
    std::string_view text = trim(line.substr(col, layout.width));
    if (!text.empty() && !is_decimal(text)) return false;
  }
  return true;
}

}  // namespace

std::size_t field_room(const text_lines& lines, std::size_t at, std::size_t wanted) {
  constexpr std::size_t room_per_line = 16;  // more than any layout's fields to a line
  std::size_t left = at < lines.size() ? lines.size() - at : 0;
  return std::min(wanted, left * room_per_line);
}

block_layout layout_of_line(std::string_view line) {
  line = trim_right(line);
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
  std::size_t digits = i;
  while (i < line.size() && line[i] != ' ' && line[i] != '-' && line[i] != '+') {
    bool exponent = line[i] == 'E' || line[i] == 'e' || line[i] == 'D' || line[i] == 'd';
    ++i;
    if (exponent && i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
  }
  if (i == digits) return {};
  return {i, (line.size() + i - 1) / i};
}

volume_error read_block(const text_lines& lines, std::size_t& at, block_layout layout,
                        std::size_t wanted, std::vector<std::string_view>& fields) {
  const std::size_t full = layout.per_line * layout.width;
  for (; at < lines.size(); ++at) {
    std::string_view line = lines[at];
    if (ends_block(line)) return {};
    if (fields.size() >= wanted && !wholly_decimals(line, layout)) return {};
    const std::size_t body = std::min(full, line.size());
    if (!trim(line.substr(body)).empty()) return too_wide(at + 1, line, layout);
    std::size_t taken = 0;
    for (std::size_t col = 0; col < body; col += layout.width, ++taken) {
      std::string_view piece = line.substr(col, layout.width);
      std::string_view text = field_text(piece);
      if (is_decimal(text)) {
        fields.push_back(text);
        continue;
      }
      // Blanks to the end of the line end it early; a blank field before a
      // number, or anything else, is no value.
      if (!text.empty() || !trim(line.substr(col)).empty())
        return bad_field(at + 1, col, piece.size(), piece);
      break;
    }
    // Fields are right-justified: a line ends at a field's end, or a
    // character of it was lost, and every field after it moved.
    if (const std::size_t used = trim_right(line).size(); used % layout.width != 0)
      return cut_short(at + 1, used, layout);
    // Only a block's last line may hold fewer fields (blank lines may follow it).
    const std::size_t next = skip_blank_lines(lines, at + 1);
    if (taken < layout.per_line && next < lines.size() && !ends_block(lines[next]))
      return short_line(at + 1, taken, layout);
  }
  return {};
}

volume_error cut_short_block(const text_lines& lines, std::size_t at, int channel, series_kind kind,
                             long long found, long long stated) {
  volume_error e = line_error(volume_error_kind::block_cut_short, lines, at, channel);
  e.text.clear();
  e.series = kind_name(kind);
  e.found = found;
  e.stated = stated;
  return e;
}

bool is_end_line(std::string_view line) {
  return line.starts_with(end_line_mark);
}

volume_error take_end_line(const text_lines& lines, std::size_t& at, int channel) {
  if (at >= lines.size() || !is_end_line(lines[at]))
    return line_error(volume_error_kind::no_end_line, lines, at, channel);
  ++at;
  return {};
}

}  // namespace cdmg2csv::volumes::csmip
