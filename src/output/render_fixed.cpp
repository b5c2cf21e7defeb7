#include "output/render_fixed.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace cdmg2csv {
namespace {

constexpr std::uint64_t powers_of_ten[] = {1,
                                           10,
                                           100,
                                           1000,
                                           10000,
                                           100000,
                                           1000000,
                                           10000000,
                                           100000000,
                                           1000000000,
                                           10000000000,
                                           100000000000,
                                           1000000000000,
                                           10000000000000,
                                           100000000000000,
                                           1000000000000000,
                                           10000000000000000,
                                           100000000000000000,
                                           1000000000000000000,
                                           10000000000000000000u};

// Below this every magnitude, scaled by up to 10^9, fits in 63 bits.
constexpr float exact_limit = 4294967296.0f;

// magnitude * 10^decimals rounded to the nearest integer, ties to even,
// computed exactly from the float's binary form.
std::uint64_t scaled_integer(float magnitude, int decimals) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude);
  const std::uint32_t biased = bits >> 23;
  const std::uint64_t mantissa = biased == 0 ? (bits & 0x7fffff) : (bits & 0x7fffff) | 0x800000;
  const int exponent = (biased == 0 ? 1 : static_cast<int>(biased)) - 150;
  const std::uint64_t product = mantissa * powers_of_ten[decimals];
  if (exponent >= 0) return product << exponent;
  const int shift = -exponent;
  if (shift >= 64) return 0;  // product < 2^54, far below half a unit
  const std::uint64_t quotient = product >> shift;
  const std::uint64_t remainder = product & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return quotient + (remainder > half || (remainder == half && (quotient & 1)));
}

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Put the last two digits, or the last digit, of `v` before `p`, drop them
// from `v` and return the new start.
char* put_pair(char* p, std::uint64_t& v) {
  const char* pair = digit_pairs + 2 * (v % 100);
  p[-2] = pair[0];
  p[-1] = pair[1];
  v /= 100;
  return p - 2;
}

char* put_digit(char* p, std::uint64_t& v) {
  p[-1] = static_cast<char>('0' + v % 10);
  v /= 10;
  return p - 1;
}

// Writes the digits of `scaled` with a decimal point before the last
// `decimals` of them, ending just before `end`, two digits at a time.
// Returns the start.
char* digits_before(char* end, std::uint64_t scaled, int decimals) {
  char* p = end;
  int k = decimals;
  for (; k >= 2; k -= 2) p = put_pair(p, scaled);
  if (k == 1) p = put_digit(p, scaled);
  *--p = '.';
  while (scaled >= 100) p = put_pair(p, scaled);
  return scaled >= 10 ? put_pair(p, scaled) : put_digit(p, scaled);
}

// Lays `s` (the unsigned fixed-point text) out in the field.
void lay_out(const char* s, int length, bool negative, int width, char* out) {
  int n = length + (negative ? 1 : 0);
  if (n > width) {
    if (s[0] == '0' && n - 1 == width) {
      ++s;
      --length;
      --n;
    } else {
      std::memset(out, '*', static_cast<std::size_t>(width));
      return;
    }
  }
  const int blanks = width - n;
  std::memset(out, ' ', static_cast<std::size_t>(blanks));
  if (negative) out[blanks] = '-';
  std::memcpy(out + width - length, s, static_cast<std::size_t>(length));
}

// Whether the text shows zero ("0.000"); "inf" does not, so -inf keeps its sign.
bool shows_zero(const char* s, int length) {
  for (int k = 0; k < length; ++k)
    if (s[k] != '0' && s[k] != '.') return false;
  return true;
}

}  // namespace

namespace render_detail {

// Every value the thousandths tables do not cover: a thousand or more once
// rounded (whether or not it fits its field), other widths and decimals,
// huge values and infinities. Rare in a table, so kept out of line, away
// from the per-value path. 64 characters hold every float with up to 9
// decimals.
void render_rare(float value, int width, int decimals, char* out) noexcept {
  const float magnitude = std::fabs(value);
  char text[64];
  if (magnitude < exact_limit) {
    const std::uint64_t scaled = scaled_integer(magnitude, decimals);
    char* end = text + sizeof text;
    const char* s = digits_before(end, scaled, decimals);
    lay_out(s, static_cast<int>(end - s), value < 0 && scaled != 0, width, out);
    return;
  }
  const int length =
      std::snprintf(text, sizeof text, "%#.*f", decimals, static_cast<double>(magnitude));
  lay_out(text, length, value < 0 && !shows_zero(text, length), width, out);
}

}  // namespace render_detail

}  // namespace cdmg2csv
