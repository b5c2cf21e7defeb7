#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/record_reader.h"

namespace cdmg2csv {

enum class field_error {
  none,                  // the field decoded
  unexpected_character,  // a character that no number holds at that place
  end_of_file,           // the file ended inside the field
};

struct field_result {
  float value = 0;
  std::size_t consumed = 0;  // characters taken, a closing comma included
  field_error error = field_error::none;
  std::size_t column = 0;  // 1-based column of the fault within the field
};

/// Where the parts of a numeric field stand, as masks of its columns (bit i
/// for the character at p[i]): what decode_field decides from the classes
/// of its characters alone, whatever its digits and signs.
struct field_layout {
  std::size_t consumed = 0;  // as in field_result
  field_error error = field_error::none;
  std::size_t column = 0;
  std::uint32_t sign = 0;    // the leading sign
  std::uint32_t digits = 0;  // the mantissa's digits
  std::uint32_t exponent_sign = 0;
  std::uint32_t exponent_digits = 0;
  bool exponent = false;  // an exponent is there
  int fraction = 0;       // decimals the digits carry: after the point, or implied
};

/// The layout of the field decode_field decodes from the `available`
/// characters at p (`at_end` as text_at_end there).
field_layout lay_out_field(const char* p, std::size_t available, bool at_end, int width,
                           int decimals) noexcept;

/// Decodes one numeric field at the start of `text`, the rest of the current
/// record as far as it is known; `text_at_end` says that text stops because
/// the file ends there, otherwise it stops at the record's terminator or
/// runs on past the field.
///
/// The field ends after `width` characters, or at the end of text (the
/// terminator is not consumed), or after a comma (consumed). It reads
/// [blanks][sign][digits][.digits][exponent], where the exponent is one of
/// E e D d with an optional sign, or a bare sign, then digits; after the sign
/// every blank is ignored. Without a decimal point the digits carry
/// `decimals` implied decimals. A field without mantissa digits is 0. The
/// value is the decimal rounded correctly to double, then to float.
///
/// Does not throw, does not allocate, never looks past `width` characters.
/// `width` is at most 19, so that every digit fits in 64 bits.
field_result decode_field(std::string_view text, bool text_at_end, int width,
                          int decimals) noexcept;

/// Decodes the next field of the data record `view`, starting `at` characters
/// in, and moves `at` past it. Returns false if the file ends inside the
/// field; an unexpected character ends the run.
bool decode_real_field(const record_view& view, std::size_t& at, int width, int decimals,
                       float& value);

}  // namespace cdmg2csv
