/*
 * Reads blocks of fixed-width numeric fields from a volume's lines. layout_of_line guesses a field
 * width from a first data line. read_block walks lines from `at`, cuts each into width-sized
 * pieces and collects their decimal text, and take_end_line then requires the channel's end line.
 * An end or count line always stops a block; past the stated count, lines are still taken while
 * they are wholly decimal. Errors carry the 1-based line and the column span of the bad field.
 */
#include "volumes/read_block.h"

#include <algorithm>

#include "volumes/decimal_text.h"
#include "volumes/volume_text.h"

namespace cdmg2csv::volumes {
namespace {

bool ends_block(std::string_view line) {
  return is_end_line(line) || is_count_line(line);
}

// Past the stated count, a line continues the block only if its fields are
// all decimals (or blank).
bool wholly_decimals(std::string_view line, block_layout layout) {
  std::size_t full = layout.per_line * layout.width;
  // A blank line, or one with text past its last full field, is not decimals, so it ends the block
  // instead of extending it.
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
  // Columns are 1-based and inclusive: a piece at offset 9 of width 9 spans columns 10 to 18.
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

}  // namespace

std::size_t field_room(const std::vector<std::string_view>& lines, std::size_t at,
                       std::size_t wanted) {
  // Caps the reservation by the lines left, so a count line stating far more points than the text
  // holds reserves no more than it could: 3 lines left allow at most 48.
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
  // Nothing after the blanks and sign gives an empty layout of width 0, and read_series then reads
  // no block.
  if (i == digits) return {};
  // Per line is the trimmed length over the width, rounded up: "  -1.5E+02 3.0" has width 10
  // (blanks, sign, digits and exponent sign), and its 14 characters give 2 per line.
  return {i, (line.size() + i - 1) / i};
}

volume_error read_block(const std::vector<std::string_view>& lines, std::size_t& at,
                        block_layout layout, std::size_t wanted,
                        std::vector<std::string_view>& fields) {
  std::size_t full = layout.per_line * layout.width;
  for (; at < lines.size(); ++at) {
    std::string_view line = lines[at];
    if (ends_block(line)) return {};
    // Once the count is met, a line that is not wholly decimal ends the block without an error.
    if (fields.size() >= wanted && !wholly_decimals(line, layout)) return {};
    std::size_t body = std::min(full, line.size());
    std::string_view rest = line.substr(body);
    // Text past the last full field is reported as one bad field running to the line's end.
    if (!trim(rest).empty()) return bad_field(at + 1, body, rest.size(), rest);
    for (std::size_t col = 0; col < body; col += layout.width) {
      std::string_view piece = line.substr(col, layout.width);
      std::string_view text = field_text(piece);
      if (is_decimal(text)) {
        fields.push_back(text);
      } else if (fields.size() < wanted || !text.empty()) {
        return bad_field(at + 1, col, piece.size(), piece);
      }
    }
    // A short line is the block's last, or a line missing fields.
    bool short_line = line.size() < full && fields.size() < wanted;
    // A short line while points are still wanted may stand only last, before an end or count line
    // or the text's end; otherwise its missing columns, up to the full width, are reported.
    if (short_line && at + 1 < lines.size() && !ends_block(lines[at + 1])) {
      return bad_field(at + 1, line.size(), full - line.size(), {});
    }
  }
  return {};
}

volume_error take_end_line(const std::vector<std::string_view>& lines, std::size_t& at,
                           int channel) {
  // The end line must stand exactly at `at`, with nothing skipped before it.
  if (at >= lines.size() || !is_end_line(lines[at]))
    return line_error(volume_error_kind::no_end_line, lines, at, channel);
  ++at;
  return {};
}

}  // namespace cdmg2csv::volumes
