#include "input/decode_real_field.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "io/io_fatal.h"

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

// Correctly rounded through the library, for what the fast path cannot take.
double to_double_slow(std::uint64_t digits, int power) {
  char text[48];
  char* p = std::to_chars(text, text + 24, digits).ptr;
  *p++ = 'e';
  p = std::to_chars(p, text + sizeof text - 1, power).ptr;
  *p = '\0';
  return std::strtod(text, nullptr);
}

[[gnu::always_inline]] inline double to_double(std::uint64_t digits, int power) {
  // Both operands exact, so one IEEE operation rounds correctly.
  if (digits <= max_exact_integer && power >= -22 && power <= 22) [[likely]]
    return power < 0 ? static_cast<double>(digits) / exact_powers[-power]
                     : static_cast<double>(digits) * exact_powers[power];
  return to_double_slow(digits, power);
}

float to_float(double d) {
  if (d >= float_overflow) return __builtin_inff();
  return static_cast<float>(d);
}

bool is_digit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}
bool is_exponent_letter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}
bool is_sign(char c) {
  return c == '+' || c == '-';
}

// Adds the digits from p on to `digits`; returns where they stop. Takes four
// at a time where it can: the four decimals of the usual field.
const char* accumulate_digits(const char* p, const char* end, std::uint64_t& digits) {
  std::uint64_t v = digits;
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 4) {
      std::uint32_t chunk;
      std::memcpy(&chunk, p, 4);
      const std::uint32_t d = chunk - 0x30303030u;
      // A byte is a digit when it is 0 to 9 after the subtraction: neither
      // it nor it plus 0x76 reaches the top bit.
      if (((d + 0x76767676u) | d) & 0x80808080u) break;
      const std::uint32_t pairs = d * 10 + (d >> 8);  // bytes 0 and 2: 10a+b, 10c+d
      v = v * 10000 + (pairs & 0xff) * 100 + ((pairs >> 16) & 0xff);
      p += 4;
    }
  }
  for (; p < end; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (d > 9) break;
    v = v * 10 + d;
  }
  digits = v;
  return p;
}

// Passes over the leading blanks of the w characters at p, eight at a time
// where it can.
const char* skip_blanks(const char* p, std::size_t w) {
  const char* const end = p + w;
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, p, 8);
      const std::uint64_t other = chunk ^ 0x2020202020202020u;
      if (other != 0) return p + std::countr_zero(other) / 8;
      p += 8;
    }
  }
  while (p < end && *p == ' ') ++p;
  return p;
}

// The common fields, [blanks][sign]digits[.digits][exponent] filling all
// their columns with no blank or comma after the first digit, in one pass.
// Returns false, having decided nothing, for any other field.
bool decode_plain(std::string_view text, std::size_t w, int decimals, field_result& result) {
  if (text.size() < w) return false;
  const char* p = skip_blanks(text.data(), w);
  const char* const end = text.data() + w;
  const bool negative = p < end && *p == '-';
  if (p < end && is_sign(*p)) ++p;
  std::uint64_t digits = 0;
  const char* const first = p;
  p = accumulate_digits(p, end, digits);
  int power = -decimals;
  bool point = false;
  if (p < end && *p == '.') {
    point = true;
    const char* const fraction = ++p;
    p = accumulate_digits(p, end, digits);
    power = -static_cast<int>(p - fraction);
  }
  if (p - first == (point ? 1 : 0)) return false;  // no mantissa digit
  if (p < end) {
    const bool letter = is_exponent_letter(*p);
    if (letter) ++p;
    bool exponent_negative = false;
    if (p < end && is_sign(*p))
      exponent_negative = *p++ == '-';
    else if (!letter)
      return false;
    // One to three exponent digits, so that nothing can overflow here.
    if (p == end || end - p > 3) return false;
    std::uint64_t exponent = 0;
    p = accumulate_digits(p, end, exponent);
    if (p != end) return false;
    const int e = static_cast<int>(exponent);  // at most three digits
    power += exponent_negative ? -e : e;
  }
  const float magnitude = digits == 0 ? 0.0f : to_float(to_double(digits, power));
  result = {negative ? -magnitude : magnitude, w, field_error::none, 0};
  return true;
}

}  // namespace

field_result decode_field(std::string_view text, bool text_at_end, int width,
                          int decimals) noexcept {
  field_result plain;
  if (decode_plain(text, static_cast<std::size_t>(width), decimals, plain)) return plain;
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
