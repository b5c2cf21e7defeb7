#include "formats/read_values.h"

#include <algorithm>

#include "formats/decimal_text.h"

namespace cdmg2csv::volumes {

volume_error read_values(const text_lines& lines, std::size_t& at, block_layout layout,
                         std::size_t count, std::vector<std::string_view>& fields,
                         bool (*ends)(std::string_view line), long long* more) {
  const std::size_t full = layout.per_line * layout.width;
  while (fields.size() < count && at < lines.size()) {
    const std::string_view line = lines[at];
    if (ends(line)) return {};
    const std::size_t wanted = std::min(layout.per_line, count - fields.size());
    const std::size_t body = std::min(full, line.size());
    // Blanks may pad a line past its fields (to 80 columns, say); values may not.
    const std::size_t used = trim_right(line).size();
    // The count may end within a line: where the caller counts what follows
    // it, the rest of the line is some of that.
    const bool ends_within = more != nullptr && wanted < layout.per_line && used <= full;
    if (used > wanted * layout.width && !ends_within) return too_wide(at + 1, line, layout);
    std::size_t taken = 0;
    for (std::size_t col = 0; col < body && taken < wanted; col += layout.width, ++taken) {
      const std::string_view piece = line.substr(col, layout.width);
      const std::string_view text = field_text(piece);
      if (is_decimal(text)) {
        fields.push_back(text);
        continue;
      }
      if (!text.empty() || !trim(line.substr(col)).empty())
        return bad_field(at + 1, col, piece.size(), piece);
      break;
    }
    if (used % layout.width != 0) return cut_short(at + 1, used, layout);
    if (taken < wanted) {
      // The last line of values, fewer than the count: the caller judges
      // the count; within the values, the ones after would stand too early.
      const std::size_t next = skip_blank_lines(lines, at + 1);
      if (next < lines.size() && !ends(lines[next]) && !is_padding(lines[next]))
        return short_line(at + 1, taken, layout);
      ++at;
      return {};
    }
    if (ends_within) {
      for (std::size_t col = wanted * layout.width; col < used; col += layout.width)
        if (!trim(line.substr(col, layout.width)).empty()) ++*more;
    }
    ++at;
  }
  return {};
}

volume_error values_cut_short(const text_lines& lines, std::size_t at, int channel,
                              std::string_view what, std::size_t found, long long stated) {
  volume_error e = line_error(volume_error_kind::block_cut_short, lines, at, channel);
  e.text.clear();
  e.series = what;
  e.found = static_cast<long long>(found);
  e.stated = stated;
  return e;
}

long long fields_after(const text_lines& lines, std::size_t at, block_layout layout) {
  long long count = 0;
  for (std::size_t i = at; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (is_padding(line)) continue;
    for (std::size_t col = 0; col < line.size(); col += layout.width)
      if (!trim(line.substr(col, layout.width)).empty()) ++count;
  }
  return count;
}

}  // namespace cdmg2csv::volumes
