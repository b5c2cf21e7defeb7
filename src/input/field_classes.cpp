/*
 * Sorts each of the first `count` characters at p into class masks, setting bit i for p[i], so
 * that callers can find digits, blanks, points, signs, exponent letters and commas by bit
 * operations.
 */
#include "input/field_classes.h"

namespace cdmg2csv {

field_classes classify_field(const char* p, int count) noexcept {
  field_classes c;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t bit = std::uint32_t{1} << i;
    switch (p[i]) {
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9': c.digit |= bit; break;
      case ' ': c.blank |= bit; break;
      case '.': c.point |= bit; break;
      // A minus falls through so that it is set in both minus and sign; a plus sets sign only.
      case '-': c.minus |= bit; [[fallthrough]];
      case '+': c.sign |= bit; break;
      case 'E':
      case 'e':
      case 'D':
      case 'd': c.letter |= bit; break;
      case ',': c.comma |= bit; break;
      default: break;
    }
  }
  return c;
}

}  // namespace cdmg2csv
