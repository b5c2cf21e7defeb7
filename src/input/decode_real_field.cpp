#include "input/decode_real_field.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "input/decimal_to_float.h"
#include "io/io_fatal.h"

namespace cdmg2csv {
namespace {

// Far enough beyond any float that saturating here changes no result.
constexpr int exponent_cap = 100000;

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
