/*
 * Collects the family's readers into one table: each entry pairs a volume layout with the shared
 * first-line test (`starts`), a test for that layout, and the shared `read_cosmos`. V3c is
 * recognised by a label anywhere on its first line, and V0c, V1c and V2c by the word the text
 * begins with. `readers()` returns a view over the file-scope `family` array, so the span stays
 * valid after the call.
 */
#include "formats/cosmos/cosmos_readers.h"

#include "formats/cosmos/cosmos_format.h"
#include "formats/cosmos/label_lines.h"
#include "formats/cosmos/read_cosmos.h"

namespace cdmg2csv::volumes::cosmos {
namespace {

bool starts(std::string_view line) {
  return is_first_line(line);
}

// A V3c first line is matched by its label found anywhere on the line, not by its leading word.
bool is_v3c(std::string_view head) {
  const std::string_view line = first_line(head);
  return is_first_line(line) && find_label(line, v3c_word) != std::string_view::npos;
}

// `starts_with_word` is applied to `head`, whose first word is the first word of its first line,
// so the layout word must open the file.
bool is_v0c(std::string_view head) {
  return is_first_line(first_line(head)) && starts_with_word(head, v0c_first_word);
}

bool is_v1c(std::string_view head) {
  return is_first_line(first_line(head)) && starts_with_word(head, v1c_first_word);
}

bool is_v2c(std::string_view head) {
  return is_first_line(first_line(head)) && starts_with_word(head, v2c_first_word);
}

const volume_reader family[] = {
    {volume_layout::v3c, starts, is_v3c, read_cosmos},
    {volume_layout::v0c, starts, is_v0c, read_cosmos},
    {volume_layout::v1c, starts, is_v1c, read_cosmos},
    {volume_layout::v2c, starts, is_v2c, read_cosmos},
};

}  // namespace

std::span<const volume_reader> readers() {
  return family;
}

std::span<const std::string_view> file_endings() {
  return endings;
}

}  // namespace cdmg2csv::volumes::cosmos
