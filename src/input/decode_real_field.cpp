#include "input/decode_real_field.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "run/io_fatal.h"

namespace cdmg2csv {
namespace {

// Every power of ten a double holds exactly.
constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t max_exact_integer = std::uint64_t{1} << 53;
// Far enough beyond any float that saturating here changes no result.
constexpr int exponent_cap = 100000;
// Half an ulp above FLT_MAX: doubles from here on round to infinity.
constexpr double float_overflow = 0x1.ffffffp127;

double to_double(std::uint64_t digits, int power) {
  // Both operands exact, so one IEEE operation rounds correctly.
  if (digits <= max_exact_integer && power >= -22 && power <= 22)
    return power < 0 ? static_cast<double>(digits) / exact_powers[-power]
                     : static_cast<double>(digits) * exact_powers[power];
  char text[48];
  char* p = std::to_chars(text, text + 24, digits).ptr;
  *p++ = 'e';
  p = std::to_chars(p, text + sizeof text - 1, power).ptr;
  *p = '\0';
  return std::strtod(text, nullptr);
}

float to_float(double d) {
  if (d >= float_overflow) return __builtin_inff();
  return static_cast<float>(d);
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_exponent_letter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}
bool is_sign(char c) {
  return c == '+' || c == '-';
}

}  // namespace

field_result decode_field(std::string_view text, bool text_at_end, int width,
                          int decimals) noexcept {
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t limit = text.size() < w ? text.size() : w;
  std::size_t i = 0;
  while (i < limit && text[i] == ' ') ++i;
  bool negative = false;
  if (i < limit && is_sign(text[i])) negative = text[i++] == '-';

  enum class part { integer, fraction, exponent_letter, exponent_sign, exponent_digits };
  part at = part::integer;
  std::uint64_t digits = 0;
  bool any_digit = false;
  bool point = false;
  int fraction_digits = 0;
  bool exponent_negative = false;
  int exponent = 0;
  bool comma = false;

  for (; i < limit; ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    if (c == ',') {
      comma = true;
      ++i;
      break;
    }
    const auto fault = [&] { return field_result{0, i, field_error::unexpected_character, i + 1}; };
    switch (at) {
      case part::integer:
      case part::fraction:
        if (is_digit(c)) {
          any_digit = true;
          digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
          if (at == part::fraction) ++fraction_digits;
        } else if (c == '.' && at == part::integer) {
          point = true;
          at = part::fraction;
        } else if (is_exponent_letter(c)) {
          at = part::exponent_letter;
        } else if (is_sign(c)) {
          exponent_negative = c == '-';
          at = part::exponent_sign;
        } else {
          return fault();
        }
        break;
      case part::exponent_letter:
        if (is_sign(c)) {
          exponent_negative = c == '-';
          at = part::exponent_sign;
          break;
        }
        [[fallthrough]];
      case part::exponent_sign:
      case part::exponent_digits:
        if (!is_digit(c)) return fault();
        exponent = exponent * 10 + (c - '0');
        if (exponent > exponent_cap) exponent = exponent_cap;
        at = part::exponent_digits;
        break;
    }
  }

  if (!comma && i < w && text_at_end) return {0, i, field_error::end_of_file, i + 1};
  if (at == part::exponent_letter || at == part::exponent_sign)
    return {0, i, field_error::unexpected_character, i + 1};

  field_result result{0, i, field_error::none, 0};
  if (!any_digit) return result;
  const int power =
      (exponent_negative ? -exponent : exponent) - (point ? fraction_digits : decimals);
  const float magnitude = digits == 0 ? 0.0f : to_float(to_double(digits, power));
  result.value = negative ? -magnitude : magnitude;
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
