/*
 * Reduces a conversion's diagnostic block to the one-line reason the batch prints and catalogs.
 */
#include "batch/record_outcome.h"

namespace cdmg2csv::batch {
namespace {

// Gives line index of text without its LF, or empty once text runs out of lines.
std::string_view line_of(std::string_view text, int index) {
  for (; index > 0; --index) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
  return text.substr(0, text.find('\n'));
}

}  // namespace

// For "bad header\napparent state: unit 11 named r-360.txt" this gives "r-360.txt: bad header";
// without such a second line, the file is standard input.
std::string failure_reason(std::string_view diagnostic) {
  const std::string_view first = line_of(diagnostic, 0);
  const std::string_view where = line_of(diagnostic, 1);
  if (first.empty()) return "ended without a diagnostic";
  constexpr std::string_view named = "apparent state: unit 11 named ";
  const std::string file = where.starts_with(named) ? std::string(where.substr(named.size()))
                                                    : std::string("standard input");
  return file + ": " + std::string(first);
}

}  // namespace cdmg2csv::batch
