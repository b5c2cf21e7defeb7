#include "input/decode_real_field.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "input/decimal_to_float.h"
#include "input/field_classes.h"
#include "io/io_fatal.h"

namespace cdmg2csv {
namespace {

// Far enough beyond any float that saturating here changes no result.
constexpr int exponent_cap = 100000;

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

// The value of the digits at the bits of `digits`, in order.
template <typename T>
T digits_value(const char* p, std::uint32_t digits, T cap) {
  T v = 0;
  for (; digits != 0; digits &= digits - 1)
    v = std::min<T>(v * 10 + static_cast<T>(p[first(digits)] - '0'), cap);
  return v;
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

field_result decode_field(std::string_view text, bool text_at_end, int width,
                          int decimals) noexcept {
  const char* p = text.data();
  const field_layout l = lay_out_field(p, text.size(), text_at_end, width, decimals);
  if (l.error != field_error::none) return {0, l.consumed, l.error, l.column};
  field_result result{0, l.consumed, field_error::none, 0};
  if (l.digits == 0) return result;  // no mantissa digit: zero
  const int e = digits_value<int>(p, l.exponent_digits, exponent_cap);
  const bool exponent_negative = l.exponent_sign != 0 && p[first(l.exponent_sign)] == '-';
  const float magnitude =
      decimal_to_float(digits_value<std::uint64_t>(p, l.digits, ~std::uint64_t{0}),
                       (exponent_negative ? -e : e) - l.fraction);
  result.value = l.sign != 0 && p[first(l.sign)] == '-' ? -magnitude : magnitude;
  return result;
}

bool decode_real_field(const record_view& view, std::size_t& at, int width, int decimals,
                       float& value) {
  const field_result r = decode_field(view.text.substr(at), view.at_end, width, decimals);
  if (r.error == field_error::unexpected_character)
    io_fatal(context::fmt, io_error::program(own_error::read_unexpected_character));
  if (r.error == field_error::end_of_file) return false;
  at += r.consumed;
  value = r.value;
  return true;
}

}  // namespace cdmg2csv
