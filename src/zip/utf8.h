#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 as member paths and messages need it: one character read or
// written at a time.

namespace cdmg2csv::zip {

struct utf8_char {
  char32_t code = 0;
  std::size_t length = 0;  // its bytes; 0 where the bytes are not UTF-8
};

/// The character whose encoding starts at `at` in `text` (at < size).
/// Length 0 for a byte that starts no valid encoding: a stray continuation
/// byte, a sequence cut short, an overlong form, a surrogate or a code point
/// beyond U+10FFFF. Reads inside `text` only.
utf8_char decode_utf8(std::string_view text, std::size_t at);

/// Appends the UTF-8 encoding of `code`, a Unicode scalar value.
void append_utf8(std::string& out, char32_t code);

}  // namespace cdmg2csv::zip
