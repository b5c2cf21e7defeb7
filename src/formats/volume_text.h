#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The text of a volume as lines, and the small searches the readers make in
// them. Nothing here allocates but `text_lines`'s one vector and `join`.

namespace cdmg2csv::volumes {

/// The lines of a volume's text, without their line ends (LF or CR LF),
/// kept as one 4-byte offset each, so that a file of blank lines costs four
/// bytes a line. The text ends at a Ctrl-Z that begins a line: DOS padding,
/// not part of the volume. A last line without a line end counts. Index i
/// is the file's line i + 1. The text must be shorter than max_text_size
/// and outlive the lines.
class text_lines {
 public:
  /// The most bytes a text split so may have.
  static constexpr std::size_t max_text_size = 0xFFFFFFFE;

  /// Splits `text`; the lines of an earlier text go, their memory stays.
  void split(std::string_view text);
  std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
  std::string_view operator[](std::size_t i) const {
    std::string_view line = text_.substr(starts_[i], starts_[i + 1] - 1 - starts_[i]);
    return (!line.empty() && line.back() == '\r') ? line.substr(0, line.size() - 1) : line;
  }

 private:
  std::string_view text_;
  // Each line's first byte, then one past the line end of the last: where
  // a line after it would begin.
  std::vector<std::uint32_t> starts_;
};

/// Whether `line` holds nothing but blanks and NUL bytes: padding to a
/// block's end, which some writers leave after the last line.
bool is_padding(std::string_view line);

/// The index of the first line of `lines` from `at` on that is not blank.
std::size_t skip_blank_lines(const text_lines& lines, std::size_t at);

/// The first line of `text`, without its line end (LF or CR LF).
std::string_view first_line(std::string_view text);

/// `s` without blanks (spaces and tabs) at either end, or at its start or end only.
std::string_view trim(std::string_view s);
std::string_view trim_left(std::string_view s);
std::string_view trim_right(std::string_view s);

/// Whether `line`, after leading blanks, begins with `word`, ignoring ASCII case.
bool starts_with_word(std::string_view line, std::string_view word);

/// Where `label` occurs in `line`, ignoring ASCII case; a blank in the label
/// matches any run of blanks, none included. The position just past the
/// match, or npos.
std::size_t find_label(std::string_view line, std::string_view label);

/// The first blank-separated token of `s` (after leading blanks).
std::string_view first_token(std::string_view s);

/// Whether `token` is `word` (lower case), ignoring ASCII case.
bool is_word(std::string_view token, std::string_view word);

/// The text of `s` after the view `token`, which lies within it, without
/// leading blanks.
std::string_view after_token(std::string_view s, std::string_view token);

/// The token after the first token of `s` that is `word`; empty where none.
std::string_view token_after_word(std::string_view s, std::string_view word);

/// Whether `s` is one digit or more and nothing else.
bool all_digits(std::string_view s);

/// The value of a run of digits (`all_digits`), which the caller keeps short
/// enough to fit.
std::size_t digits_value(std::string_view digits);

/// The parts one after another. (One buffer, appended to: GCC 12's -O3
/// warns falsely of overlapping copies in chains of std::string `+`.)
std::string join(std::initializer_list<std::string_view> parts);

}  // namespace cdmg2csv::volumes
