#pragma once

#include <cstdint>

namespace cdmg2csv {

/// The characters of a field by class, one bit per character: bit i is the
/// character at p[i]. Characters in none of these classes are in no mask.
struct field_classes {
  std::uint32_t digit = 0;   // 0 to 9
  std::uint32_t blank = 0;   // ' '
  std::uint32_t point = 0;   // '.'
  std::uint32_t sign = 0;    // '+' or '-'
  std::uint32_t minus = 0;   // '-'
  std::uint32_t letter = 0;  // an exponent letter: E e D d
  std::uint32_t comma = 0;   // ','
};

/// The classes of the first `count` characters at p, `count` at most 32.
field_classes classify_field(const char* p, int count) noexcept;

}  // namespace cdmg2csv
