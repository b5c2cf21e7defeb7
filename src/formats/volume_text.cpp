/*
 * Splits a volume's text into lines held as offsets and supplies the blank-aware, case-folding
 * searches the readers make in them. split fixes the text's end at a Ctrl-Z that begins a line,
 * counts line ends to reserve the offsets at once, then records each line's start. operator[] then
 * cuts line i from starts_[i] up to starts_[i+1] less the line end. The word and label matchers
 * all rest on match_at, where a space in the pattern stands for any run of blanks, none included,
 * and each line character is passed through folded before it is compared.
 */
#include "formats/volume_text.h"

#include <algorithm>

#include "formats/format_limits.h"
#include "text_case.h"

namespace cdmg2csv::volumes {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The end of a match of `label` at `at`, or npos.
std::size_t match_at(std::string_view line, std::size_t at, std::string_view label) {
  std::size_t i = at;
  for (std::size_t k = 0; k < label.size(); ++k) {
    if (label[k] == ' ') {
      while (i < line.size() && is_blank(line[i])) ++i;
      continue;
    }
    if (i >= line.size() || folded(line[i]) != label[k]) return std::string_view::npos;
    ++i;
  }
  return i;
}

}  // namespace

void text_lines::split(std::string_view text) {
  starts_.clear();
  // A Ctrl-Z is rare: found by itself, then judged by the byte before it.
  std::size_t end = text.find(dos_end_of_file);
  // A Ctrl-Z ends the text only at its start or right after a line feed; one inside a line stays
  // as text and the search moves on. With none found, end stays npos and substr keeps the whole
  // text.
  while (end != std::string_view::npos && end > 0 && text[end - 1] != '\n')
    end = text.find(dos_end_of_file, end + 1);
  text_ = text.substr(0, end);
  // Room for every line at once, the line ends counted a line at a time
  // (memchr runs through a line far faster than a byte-by-byte count): a
  // vector grown as it fills would hold thrice a file of blank lines.
  std::size_t line_ends = 0;
  for (std::size_t at = text_.find('\n'); at != std::string_view::npos;
       at = text_.find('\n', at + 1))
    ++line_ends;
  // Two more than the line ends: one for a last line without a line end, one for the closing
  // offset.
  starts_.reserve(line_ends + 2);
  std::size_t start = 0;
  while (start < text_.size()) {
    starts_.push_back(static_cast<std::uint32_t>(start));
    const std::size_t line_end = text_.find('\n', start);
    // A last line without a line end is closed at size + 1, as if a line end followed, so
    // operator[]'s subtraction of one for the line end holds for it too. A text ending in a line
    // feed adds no empty line after it.
    start = line_end == std::string_view::npos ? text_.size() + 1 : line_end + 1;
  }
  // The closing offset makes size() the count of offsets less one; an empty text leaves just {0}
  // and so no lines.
  starts_.push_back(static_cast<std::uint32_t>(start));
}

std::size_t skip_blank_lines(const text_lines& lines, std::size_t at) {
  while (at < lines.size() && trim(lines[at]).empty()) ++at;
  return at;
}

std::string_view first_line(std::string_view text) {
  const std::string_view line = text.substr(0, text.find('\n'));
  // Without a line feed the whole text is the line; only a single CR just before the line end is
  // dropped.
  return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

std::string_view trim_left(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  return s.substr(i);
}

std::string_view trim_right(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && is_blank(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string_view trim(std::string_view s) {
  return trim_right(trim_left(s));
}

bool starts_with_word(std::string_view line, std::string_view word) {
  return match_at(trim_left(line), 0, word) != std::string_view::npos;
}

std::size_t find_label(std::string_view line, std::string_view label) {
  for (std::size_t at = 0; at < line.size(); ++at) {
    // label.front() requires a non-empty label. The test skips match_at at positions whose first
    // character cannot begin the match.
    if (folded(line[at]) != label.front()) continue;
    std::size_t end = match_at(line, at, label);
    if (end != std::string_view::npos) return end;
  }
  return std::string_view::npos;
}

std::string_view first_token(std::string_view s) {
  s = trim_left(s);
  std::size_t n = 0;
  while (n < s.size() && !is_blank(s[n])) ++n;
  return s.substr(0, n);
}

bool is_word(std::string_view token, std::string_view word) {
  // The size check plus a match ending exactly at the token's end rule out prefixes, so "chan" is
  // not the word "channel".
  return token.size() == word.size() && match_at(token, 0, word) == token.size();
}

std::string_view after_token(std::string_view s, std::string_view token) {
  // token must be a view into s, since its offset is the difference of the two data pointers.
  auto end = static_cast<std::size_t>(token.data() - s.data()) + token.size();
  return trim_left(s.substr(end));
}

std::string_view token_after_word(std::string_view s, std::string_view word) {
  // Walks the tokens left to right; e.g. "with 12 text lines" and the word "with" give "12". An
  // empty result means the word is absent or is the last token.
  for (std::string_view token = first_token(s); !token.empty();) {
    std::string_view rest = after_token(s, token);
    if (is_word(token, word)) return first_token(rest);
    s = rest;
    token = first_token(s);
  }
  return {};
}

std::string join(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string s;
  s.reserve(size);
  for (std::string_view part : parts) s.append(part);
  return s;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::size_t digits_value(std::string_view digits) {
  std::size_t n = 0;
  // Each character less '0' is its digit, so "305" gives (3 * 10 + 0) * 10 + 5 = 305.
  for (char c : digits) n = n * 10 + static_cast<std::size_t>(c - '0');
  return n;
}

bool is_padding(std::string_view line) {
  // The three-byte view is needed to hold the NUL, which a view built from a C string would end
  // before. An empty line counts as padding.
  return line.find_first_not_of(std::string_view(" \t\0", 3)) == std::string_view::npos;
}

}  // namespace cdmg2csv::volumes
