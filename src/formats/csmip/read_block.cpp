#include "formats/csmip/read_block.h"

#include <algorithm>

#include "formats/csmip/csmip_format.h"
#include "formats/decimal_text.h"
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

volume_error bad_field(std::size_t line_number, std::size_t column, std::size_t width,
                       std::string_view text) {
  volume_error e = error_at(volume_error_kind::not_a_number, line_number);
  e.first_column = column + 1;
  e.last_column = column + width;
  e.text = text;
  return e;
}

// A piece without its blanks: the leading ones a right-justified field has,
// and trailing ones only where there are (rare).
std::string_view field_text(std::string_view piece) {
  std::size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') ++i;
  piece.remove_prefix(i);
  return (!piece.empty() && piece.back() == ' ') ? trim_right(piece) : piece;
}

// A line longer than its fields: a character put into one of them pushed
// the rest along. The first field that reads wrong (no decimal, or another
// number of decimals than the layout states) shows where; when it begins
// with what the field before lost, that field is the one that grew. With
// nothing wrong before the end, the last field grew.
volume_error too_wide(std::size_t line_number, std::string_view line, block_layout layout) {
  const std::size_t full = layout.per_line * layout.width;
  std::size_t column = full - layout.width;
  for (std::size_t col = 0; col < full; col += layout.width) {
    const std::string_view piece = line.substr(col, layout.width);
    const std::string_view text = field_text(piece);
    const bool wrong =
        !is_decimal(text) || (layout.decimals >= 0 && decimals_of(text) != layout.decimals);
    if (!wrong) continue;
    const bool pushed_on = piece[0] != ' ' && piece[0] != '-' && piece[0] != '+';
    column = (pushed_on && col > 0) ? col - layout.width : col;
    break;
  }
  volume_error e = error_at(volume_error_kind::line_too_wide, line_number);
  e.first_column = column + 1;
  e.last_column = line.size();
  e.text = line.substr(column);
  e.found = static_cast<long long>(layout.per_line);
  e.stated = static_cast<long long>(layout.width);
  return e;
}

// A line that ends inside a field: a character lost.
volume_error cut_short(std::size_t line_number, std::size_t used, block_layout layout) {
  volume_error e = error_at(volume_error_kind::line_cut_short, line_number);
  e.first_column = 1;
  e.last_column = used;
  e.found = static_cast<long long>(used);
  e.stated = static_cast<long long>(layout.width);
  return e;
}

// A line of fewer fields than its layout's, within a block that goes on:
// the fields after it would stand a place too early.
volume_error short_line(std::size_t line_number, std::size_t taken, block_layout layout) {
  volume_error e = error_at(volume_error_kind::short_line, line_number);
  e.first_column = taken * layout.width + 1;
  e.last_column = layout.per_line * layout.width;
  e.found = static_cast<long long>(taken);
  e.stated = static_cast<long long>(layout.per_line);
  return e;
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
