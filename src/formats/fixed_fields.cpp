#include "formats/fixed_fields.h"

#include "formats/decimal_text.h"
#include "formats/volume_text.h"

namespace cdmg2csv::volumes {

block_layout format_tag(std::string_view token) {
  if (token.size() < 5 || token.front() != '(' || token.back() != ')') return {};
  std::string_view inner = token.substr(1, token.size() - 2);
  std::size_t letter = inner.find_first_of("iIfFeEgGdD");
  if (letter == std::string_view::npos) return {};
  std::size_t point = inner.find('.', letter);
  std::string_view count = inner.substr(0, letter);
  std::string_view width = inner.substr(letter + 1, point - letter - 1);
  // A field of a thousand columns, or a thousand to a line, is no layout.
  constexpr std::size_t most_layout_digits = 3;
  if (!all_digits(count) || !all_digits(width) || count.size() > most_layout_digits ||
      width.size() > most_layout_digits)
    return {};
  std::string_view decimals =
      point == std::string_view::npos ? std::string_view{} : inner.substr(point + 1);
  constexpr std::size_t most_decimal_digits = 2;
  const int stated = all_digits(decimals) && decimals.size() <= most_decimal_digits
                         ? static_cast<int>(digits_value(decimals))
                         : -1;
  if (digits_value(width) == 0 || digits_value(count) == 0) return {};
  return {digits_value(width), digits_value(count), stated};
}

volume_error bad_field(std::size_t line_number, std::size_t column, std::size_t width,
                       std::string_view text) {
  volume_error e = error_at(volume_error_kind::not_a_number, line_number);
  e.first_column = column + 1;
  e.last_column = column + width;
  e.text = text;
  return e;
}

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

}  // namespace cdmg2csv::volumes
