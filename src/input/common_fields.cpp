#include "input/common_fields.h"

#include <array>
#include <cstdint>

#include "input/decimal_to_float.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace cdmg2csv {

#if defined(__x86_64__)
namespace {

constexpr int positions = 1 << common_field_width;

// For every set of up to eight of a field's positions: the byte shuffle
// that takes those characters, in order, to the end of eight bytes, with
// zeros before them; and for every set, how many positions it holds.
struct compaction {
  std::array<std::array<std::uint8_t, 8>, positions> order{};
  std::array<std::uint8_t, positions> count{};
};

constexpr compaction make_compaction() {
  compaction c;
  for (int set = 0; set < positions; ++set) {
    int n = 0;
    for (int i = 0; i < common_field_width; ++i) n += (set >> i) & 1;
    c.count[static_cast<std::size_t>(set)] = static_cast<std::uint8_t>(n);
    auto& order = c.order[static_cast<std::size_t>(set)];
    order.fill(0x80);  // a shuffle index with its top bit set gives zero
    if (n > 8) continue;
    int at = 8 - n;
    for (int i = 0; i < common_field_width; ++i)
      if ((set >> i) & 1) order[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(i);
  }
  return c;
}

constexpr compaction compactions = make_compaction();

constexpr double powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

std::uint32_t lowest(std::uint32_t m) {
  return m & (0u - m);
}

// Eight digit values, most significant first, one a byte: their value.
// Pairs, then fours, then all eight, one multiplication each.
std::uint64_t eight_digits(std::uint64_t x) {
  x = x * 10 + (x >> 8);
  return (((x & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
          (((x >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
         32;
}

[[gnu::target("ssse3")]] std::uint32_t lanes(__m128i m) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(m));
}

[[gnu::target("ssse3")]] __m128i equal(__m128i v, char c) {
  return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
}

// The value of the digits at the positions `set` (at most eight) of the
// digit values `values`.
[[gnu::target("ssse3")]] std::uint64_t gathered(__m128i values, std::uint32_t set) {
  const __m128i order =
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(compactions.order[set].data()));
  return eight_digits(
      static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_shuffle_epi8(values, order))));
}

}  // namespace

bool common_fields_supported() noexcept {
  static const bool supported = __builtin_cpu_supports("ssse3");
  return supported;
}

namespace {

[[gnu::target("ssse3")]] bool decode_common_field(const char* p, std::uint32_t field, int decimals,
                                                  float& value) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Digits, moved to the bottom of the signed range, are those below -118.
  const __m128i is_digit =
      _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - '0'))),
                     _mm_set1_epi8(static_cast<char>(-128 + 10)));
  const std::uint32_t digits = lanes(is_digit) & field;
  const std::uint32_t points = lanes(equal(v, '.')) & field;
  const std::uint32_t non_blank = ~lanes(equal(v, ' ')) & field;
  if (non_blank == 0) {  // a blank field is zero
    value = 0;
    return true;
  }
  const std::uint32_t minuses = lanes(equal(v, '-'));
  const std::uint32_t minus = minuses & lowest(non_blank);
  std::uint32_t mantissa = non_blank ^ minus;  // all after the sign
  std::uint32_t exponent = 0;                  // the exponent's digits
  bool exponent_negative = false;
  if (const std::uint32_t rest = mantissa & ~(digits | points); rest != 0) {
    // The first character that is no digit or point must start an
    // exponent: E e D d, and nothing else, become 'e' with bits 0 and 5 set.
    const std::uint32_t letter = lowest(rest);
    if ((lanes(equal(_mm_or_si128(v, _mm_set1_epi8(0x21)), 'e')) & letter) == 0) return false;
    const std::uint32_t after = mantissa & ~(letter | (letter - 1));
    const std::uint32_t sign = lowest(after) & (minuses | lanes(equal(v, '+')));
    exponent = after ^ sign;
    exponent_negative = (sign & minuses) != 0;
    mantissa &= letter - 1;
    if ((exponent & ~digits) != 0 || exponent == 0 || compactions.count[exponent] > 8) return false;
  }
  const std::uint32_t mantissa_digits = mantissa & digits;
  const std::uint32_t point = mantissa & points;
  if ((mantissa_digits == 0) | ((point & (point - 1)) != 0) |
      (compactions.count[mantissa_digits] > 8))
    return false;

  const __m128i values = _mm_xor_si128(v, _mm_set1_epi8('0'));
  // Without a point, the implied decimals; with one, the digits after it.
  const int decimals_here =
      point != 0 ? compactions.count[mantissa_digits >> (__builtin_ctz(point) + 1)] : decimals;
  float magnitude;
  if (exponent == 0) {
    // At most eight digits and eight decimals: exact operands, one rounding.
    magnitude = static_cast<float>(static_cast<double>(gathered(values, mantissa_digits)) /
                                   powers_of_ten[decimals_here]);
  } else {
    const int e = static_cast<int>(gathered(values, exponent));
    magnitude = decimal_to_float(gathered(values, mantissa_digits),
                                 (exponent_negative ? -e : e) - decimals_here);
  }
  value = minus != 0 ? -magnitude : magnitude;
  return true;
}

}  // namespace

[[gnu::target("ssse3")]] int decode_common_fields(const char* p, int count, int width, int decimals,
                                                  float* values) noexcept {
  // Its table of powers goes to 10^9: more implied decimals take the
  // general way.
  if (!common_fields_supported() || decimals > 9) return 0;
  const std::uint32_t field = (std::uint32_t{1} << width) - 1;
  int k = 0;
  while (k < count && decode_common_field(p + k * width, field, decimals, values[k])) ++k;
  return k;
}

#else

bool common_fields_supported() noexcept {
  return false;
}

int decode_common_fields(const char*, int, int, int, float*) noexcept {
  return 0;
}

#endif

}  // namespace cdmg2csv
