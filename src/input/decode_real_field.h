#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "field_layout.h"
#include "input/record_reader.h"

namespace cdmg2csv {

struct [[nodiscard]] field_result {
  float value = 0;
  std::size_t consumed = 0;  // characters taken, a closing comma included
  field_error error = field_error::none;
  std::size_t column = 0;  // 1-based column of the fault within the field
};

/// Decodes one numeric field at the start of `text`, the rest of the current
/// record as far as it is known; `text_at_end` says that text stops because
/// the file ends there, otherwise it stops at the record's terminator or
/// runs on past the field.
///
/// The field is laid out as lay_out_field lays it out: it ends after `width`
/// characters, or at the end of text (the terminator is not consumed), or
/// after a comma (consumed). A field without mantissa digits is 0. The value
/// is the decimal rounded correctly to double, then to float.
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
