#pragma once

#include <cstddef>
#include <cstdint>

// The grammar of a numeric field: where its sign, digits, point and exponent
// stand, decided from the class of each character alone. It is the one
// grammar: the general decoder reads fields by it, and the kernels that
// take a record's fields all at once learn their recipes from it and are
// proven against it.

namespace cdmg2csv {

enum class field_error {
  none,                  // the field decoded
  unexpected_character,  // a character that no number holds at that place
  end_of_file,           // the file ended inside the field
};

/// Where the parts of a numeric field stand, as masks of its columns (bit i
/// for the character at p[i]): all that the classes of its characters
/// decide, whatever its digits and signs.
struct field_layout {
  std::size_t consumed = 0;  // characters taken, a closing comma included
  field_error error = field_error::none;
  std::size_t column = 0;    // 1-based column of a fault
  std::uint32_t sign = 0;    // the leading sign
  std::uint32_t digits = 0;  // the mantissa's digits
  std::uint32_t exponent_sign = 0;
  std::uint32_t exponent_digits = 0;
  bool exponent = false;  // an exponent is there
  int fraction = 0;       // decimals the digits carry: after the point, or implied
};

/// The layout of the field that starts at p, of which `available`
/// characters are known (`at_end`: the file ends there), as the general
/// decoder reads it: it ends after `width` characters, at the end of what is
/// known, or after a comma, which it takes. It reads
/// [blanks][sign][digits][.digits][exponent], where the exponent is one of
/// E e D d with an optional sign, or a bare sign, then digits; after the sign
/// every blank is ignored. Without a decimal point the digits carry
/// `decimals` implied decimals. Looks at no more than `width` characters
/// (at most 32), does not throw and does not allocate.
field_layout lay_out_field(const char* p, std::size_t available, bool at_end, int width,
                           int decimals) noexcept;

}  // namespace cdmg2csv
