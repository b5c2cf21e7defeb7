#include "formats/read_values.h"

#include <algorithm>

#include "formats/decimal_text.h"

namespace cdmg2csv::volumes {

volume_error read_values(const text_lines& lines, std::size_t& at, block_layout layout,
                         std::size_t count, std::vector<std::string_view>& fields,
                         bool (*ends)(std::string_view line)) {
  const std::size_t full = layout.per_line * layout.width;
  while (fields.size() < count && at < lines.size()) {
    const std::string_view line = lines[at];
    if (ends(line)) return {};
    const std::size_t wanted = std::min(layout.per_line, count - fields.size());
    const std::size_t body = std::min(full, line.size());
    // Blanks may pad a line past its fields (to 80 columns, say); values may not.
    const std::size_t used = trim_right(line).size();
    if (used > wanted * layout.width) return too_wide(at + 1, line, layout);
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
    if (taken < wanted) return short_line(at + 1, taken, layout);
    ++at;
  }
  return {};
}

}  // namespace cdmg2csv::volumes
