/*
 * Reads a count line by splitting it into blank-separated tokens and finding each fact by what its
 * words are: the leading whole number gives the points, a velocity or displacement label gives the
 * series, the word after "(units:" or "in" gives the units, and the first token that reads as a
 * format tag gives the layout. The step comes from the tokens after "at", either as a rate turned
 * into a step or as seconds written directly. is_count_line screens the line first, so
 * parse_count_line only tokenises lines that already have a count, "points" and a word after "at".
 */
#include "formats/csmip/count_line.h"

#include <array>

#include "formats/csmip/csmip_format.h"
#include "formats/decimal_text.h"
#include "formats/fixed_fields.h"
#include "formats/volume_text.h"
#include "text_case.h"

namespace cdmg2csv::volumes::csmip {
namespace {

// Only the first 32 tokens are kept, so a step, unit or format tag standing past the 32nd token is
// not found.
constexpr std::size_t max_tokens = 32;

struct tokens {
  std::array<std::string_view, max_tokens> items{};
  std::size_t count = 0;
};

tokens split_tokens(std::string_view line) {
  tokens t;
  for (std::string_view rest = trim_left(line); !rest.empty() && t.count < max_tokens;) {
    std::string_view token = first_token(rest);
    t.items[t.count++] = token;
    rest = trim_left(rest.substr(token.size()));
  }
  return t;
}

// Only the token's characters pass through folded, and the word is compared as written, so callers
// pass the lower-case labels of csmip_format.h.
bool same_word(std::string_view token, std::string_view word) {
  if (token.size() != word.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (folded(token[i]) != word[i]) return false;
  }
  return true;
}

bool begins_word(std::string_view token, std::string_view word) {
  return token.size() >= word.size() && same_word(token.substr(0, word.size()), word);
}

// Digits with a point among them, and nothing else.
bool plain_decimal(std::string_view s) {
  return is_decimal(s) && s.find_first_not_of("0123456789.") == std::string_view::npos;
}

// For example, "cm/sec2." gives "cm/sec2", "CM/SEC/SEC)" gives "CM/SEC/SEC", and ".005," gives
// ".005".
std::string_view strip_end_punctuation(std::string_view s) {
  while (!s.empty() && (s.back() == '.' || s.back() == ',' || s.back() == ')')) s.remove_suffix(1);
  return s;
}

// Velocity is tested before displacement, and a line naming neither is taken as acceleration.
series_kind kind_of(std::string_view line) {
  if (find_label(line, velocity_word) != std::string_view::npos) return series_kind::velocity;
  if (find_label(line, displacement_word) != std::string_view::npos)
    return series_kind::displacement;
  return series_kind::acceleration;
}

// "(UNITS: CM/SEC/SEC)" gives "CM/SEC/SEC"; "in units of g ." skips "units of" to give "g"; "in
// cm/sec2." gives "cm/sec2". The first such word wins, and a line with neither gives empty units.
std::string_view units_of(const tokens& t) {
  for (std::size_t i = 0; i + 1 < t.count; ++i) {
    if (same_word(t.items[i], units_in_parentheses)) return strip_end_punctuation(t.items[i + 1]);
    if (same_word(t.items[i], units_word)) {
      std::size_t k = i + 1;
      if (k + 2 < t.count && same_word(t.items[k], units_of_words[0]) &&
          same_word(t.items[k + 1], units_of_words[1])) {
        k += 2;
      }
      return strip_end_punctuation(t.items[k]);
    }
  }
  return {};
}

// "at 200 pts/sec" (a rate) or "at .005 sec" (a step).
volume_error step_of(const tokens& t, std::string_view line, std::size_t line_number,
                     count_line& out) {
  volume_error bad = error_at(volume_error_kind::bad_count_line, line_number);
  bad.text = line;
  // Each "at" with two tokens after it is tried in turn; one whose unit is neither a rate nor
  // seconds is passed over.
  for (std::size_t i = 0; i + 2 < t.count; ++i) {
    if (!same_word(t.items[i], count_line_step_word)) continue;
    std::string_view number = strip_end_punctuation(t.items[i + 1]);
    std::string_view unit = t.items[i + 2];
    // A unit containing '/' ("pts/sec") or beginning with a rate word ("sps", "samples") makes the
    // number a rate.
    bool rate = unit.find('/') != std::string_view::npos;
    for (std::string_view word : rate_words) rate = rate || begins_word(unit, word);
    if (rate) {
      volume_error inexact = error_at(volume_error_kind::inexact_step, line_number);
      inexact.text = t.items[i + 1];
      constexpr std::size_t most_rate_digits = 9;
      // A rate must be at most 9 digits with no point, so "200" is read but "200.5" fails as
      // bad_count_line.
      if (!all_digits(number) || number.size() > most_rate_digits) return bad;
      if (!step_of_rate(static_cast<long long>(digits_value(number)), out.dt_scaled,
                        out.dt_decimals)) {
        return inexact;
      }
      out.dt_text = scaled_text(static_cast<std::uint64_t>(out.dt_scaled), out.dt_decimals);
      return {};
    }
    // A seconds step is accepted when step_of_text can scale it, and dt_text keeps it normalised.
    if (!begins_word(unit, seconds_word)) continue;
    if (step_of_text(number, out.dt_scaled, out.dt_decimals)) {
      out.dt_text = normalised(number);
      return {};
    }
    // Too long only where the step is written as steps are, in digits and
    // a point: "+.005" or ".005e0" is no step this program reads.
    if (plain_decimal(number) && decimal_value(number) > 0) {
      volume_error too_long = error_at(volume_error_kind::step_too_long, line_number);
      too_long.text = number;
      return too_long;
    }
  }
  return bad;
}

}  // namespace

bool is_count_line(std::string_view line) {
  // Capping the count at 18 digits lets digits_value in parse_count_line fit a long long.
  constexpr std::size_t most_digits = 18;  // a count that fits a long long
  std::string_view count = first_token(line);
  return all_digits(count) && count.size() <= most_digits &&
         find_label(line, count_line_word) != std::string_view::npos &&
         !token_after_word(line, count_line_step_word).empty();
}

volume_error parse_count_line(std::string_view line, std::size_t line_number, count_line& out) {
  if (!is_count_line(line)) {
    volume_error bad = error_at(volume_error_kind::bad_count_line, line_number);
    bad.text = line;
    return bad;
  }
  tokens t = split_tokens(line);
  out.points = static_cast<long long>(digits_value(t.items[0]));
  out.kind = kind_of(line);
  out.units_text = units_of(t);
  // Layout keeps its zero width when no token is a format tag, such as "(8f10.6)".
  for (std::size_t i = 0; i < t.count && out.layout.width == 0; ++i) {
    out.layout = format_tag(t.items[i]);
  }
  // The step is read last, so on a step error out already holds the points, kind, units and
  // layout.
  return step_of(t, line, line_number, out);
}

}  // namespace cdmg2csv::volumes::csmip
