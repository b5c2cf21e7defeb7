#include "field_layout.h"

#include <bit>

namespace cdmg2csv {
namespace {

// The characters of a field by class, one bit per character: bit i is the
// character at p[i]. Characters in none of these classes are in no mask.
struct field_classes {
  std::uint32_t digit = 0;   // 0 to 9
  std::uint32_t blank = 0;   // ' '
  std::uint32_t point = 0;   // '.'
  std::uint32_t sign = 0;    // '+' or '-'
  std::uint32_t minus = 0;   // '-'
  std::uint32_t letter = 0;  // an exponent letter: E e D d
  std::uint32_t comma = 0;   // ','
};

// The classes of the first `count` characters at p, `count` at most 32.
field_classes classify_field(const char* p, int count) {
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

std::uint32_t lowest(std::uint32_t m) {
  return m & (0u - m);
}
// Bits 0 to n - 1.
std::uint32_t below(int n) {
  return (std::uint32_t{1} << n) - 1;
}
// The lowest bit set; m must not be zero.
int first(std::uint32_t m) {
  return __builtin_ctz(m);
}

}  // namespace

field_layout lay_out_field(const char* p, std::size_t available, bool at_end, int width,
                           int decimals) noexcept {
  const int length =
      available < static_cast<std::size_t>(width) ? static_cast<int>(available) : width;
  const field_classes c = classify_field(p, length);
  // The field: up to a comma, which ends it and is taken with it.
  const int n = c.comma != 0 ? first(c.comma) : length;
  field_layout l;
  l.consumed = static_cast<std::size_t>(c.comma != 0 ? n + 1 : n);
  const std::uint32_t field = below(n);

  const std::uint32_t non_blank = field & ~c.blank;
  l.sign = c.sign & lowest(non_blank);
  const std::uint32_t body = non_blank & ~l.sign;
  const std::uint32_t markers = body & (c.sign | c.letter);
  const std::uint32_t mantissa = markers != 0 ? body & below(first(markers)) : body;
  const std::uint32_t exponent = body & ~mantissa;
  const std::uint32_t points = mantissa & c.point;

  // Faults: a character of no class, a second point, and in the exponent
  // anything but digits after its letter and sign.
  std::uint32_t faults = field & ~(c.digit | c.blank | c.point | c.sign | c.letter);
  faults |= points & (points - 1);
  if (exponent != 0) {
    const std::uint32_t start = lowest(exponent);
    std::uint32_t rest = exponent ^ start;
    l.exponent_sign = start & c.sign;
    if ((start & c.letter) != 0 && (lowest(rest) & c.sign) != 0) {
      l.exponent_sign = lowest(rest);
      rest ^= l.exponent_sign;
    }
    faults |= rest & ~c.digit;
    l.exponent_digits = rest;
  }
  const auto fault_at = [&l](int i) {
    l.error = field_error::unexpected_character;
    l.consumed = static_cast<std::size_t>(i);
    l.column = static_cast<std::size_t>(i) + 1;
    return l;
  };
  if (faults != 0) return fault_at(first(faults));
  if (c.comma == 0 && length < width && at_end) {
    l.error = field_error::end_of_file;
    l.column = static_cast<std::size_t>(length) + 1;
    return l;
  }
  if (exponent != 0 && l.exponent_digits == 0) return fault_at(static_cast<int>(l.consumed));
  l.exponent = exponent != 0;
  l.digits = mantissa & c.digit;
  // With a point, as many decimals as digits after it; else the implied ones.
  l.fraction = points != 0 ? std::popcount(l.digits & ~below(first(points) + 1)) : decimals;
  return l;
}

}  // namespace cdmg2csv
