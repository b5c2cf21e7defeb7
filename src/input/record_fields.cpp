#include "input/record_fields.h"

#include <cstdint>
#include <initializer_list>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace cdmg2csv {

#if defined(__x86_64__)

static_assert(field_width == 10 && fields_per_record == 8 && implied_decimals == 4,
              "the lane layout below is made for this record layout");

namespace {
// Set before main: the processor's features are read first.
const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
}  // namespace

bool record_fields_supported() noexcept {
  return avx2;
}

namespace {

// Each field is read into the first ten bytes of a 16-byte lane; a register
// holds two fields, r in its low lane and r + 4 in its high one. Every step
// below works on all the bytes of both at once: masks are bytes of all ones
// or all zeros, and a field's "regions" (from its point on, from its exponent
// on, ...) are spread over its bytes by shifts within the lane.

// Constants a register wide, read from memory where an instruction uses
// them: built from one lane's 16 bytes, or from one byte.
struct vector_constant {
  alignas(32) std::int8_t b[32] = {};
};
constexpr vector_constant lanes(std::initializer_list<int> lane) {
  vector_constant v;
  int i = 0;
  for (const int x : lane) {
    v.b[i] = v.b[i + 16] = static_cast<std::int8_t>(x);
    ++i;
  }
  return v;
}
constexpr vector_constant words(std::initializer_list<int> lane) {
  vector_constant v;
  int i = 0;
  for (const int x : lane) {
    for (const int at : {i, i + 16}) {
      v.b[at] = static_cast<std::int8_t>(x & 0xFF);
      v.b[at + 1] = static_cast<std::int8_t>(x >> 8);
    }
    i += 2;
  }
  return v;
}
constexpr vector_constant all(int byte) {
  vector_constant v;
  for (std::int8_t& b : v.b) b = static_cast<std::int8_t>(byte);
  return v;
}

constexpr vector_constant in_field = lanes({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
constexpr vector_constant first_byte = lanes({-1});
constexpr vector_constant last_byte = lanes({0, 0, 0, 0, 0, 0, 0, 0, 0, -1});
constexpr vector_constant first_eight = lanes({-1, -1, -1, -1, -1, -1, -1, -1});
constexpr vector_constant one_in_field = lanes({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
// Where the implied decimals are counted: a byte past the field.
constexpr vector_constant implied_at_10 = lanes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, implied_decimals});
constexpr vector_constant last_field_byte = all(9);
// Digit pairs, then fours, then eight digits and two: ten digits d0..d9
// become 10^2 * (d0..d7) + (d8 d9).
constexpr vector_constant pairs = lanes({10, 1, 10, 1, 10, 1, 10, 1, 10, 1});
constexpr vector_constant fours = words({100, 1, 100, 1, 1, 0, 0, 0});
constexpr vector_constant eights = words({10000, 1, 1, 0, 0, 0, 1, 0});

// What each field's summary count is made of (see summary()): the decimals
// below 16, then flags, then 128 for each mantissa digit, then the faults.
constexpr std::int8_t has_non_blank = 16;
constexpr std::int8_t exponent_negative = 32;
constexpr std::int8_t mantissa_negative = 64;
constexpr int decimals_mask = 15;
constexpr int digit_weight = 128;
constexpr int fault_weight = 2048;
constexpr int fault_shift = 4;  // 128 a faulty byte, shifted to 2048

// Exact powers of ten for one IEEE operation: a field's digits are at most
// ten, below 2^53, so that M * 10^P and M / 10^-P round correctly.
constexpr int max_power = 22;
alignas(32) constexpr double powers_of_ten[max_power + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

[[gnu::target("avx2")]] inline __m256i both(const vector_constant& c) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(c.b));
}

// The byte c in every place.
template <int c>
constexpr vector_constant every = all(c);
template <int c>
[[gnu::target("avx2")]] inline __m256i bytes() {
  return both(every<c>);
}

// a and not b.
[[gnu::target("avx2")]] inline __m256i but_not(__m256i a, __m256i b) {
  return _mm256_andnot_si256(b, a);
}
template <int c>
[[gnu::target("avx2")]] inline __m256i is(__m256i v) {
  return _mm256_cmpeq_epi8(v, bytes<c>());
}
// Each byte takes the value of the one before it in its field (the first
// takes zero), or of the one after it.
[[gnu::target("avx2")]] inline __m256i from_before(__m256i m) {
  return _mm256_slli_si256(m, 1);
}
[[gnu::target("avx2")]] inline __m256i from_after(__m256i m) {
  return _mm256_srli_si256(m, 1);
}
// Each byte ORed with all before it in its field.
[[gnu::target("avx2")]] inline __m256i or_from_start(__m256i m) {
  m = m | _mm256_slli_si256(m, 1);
  m = m | _mm256_slli_si256(m, 2);
  m = m | _mm256_slli_si256(m, 4);
  return m | _mm256_slli_si256(m, 8);
}

// A field's summary: a count of bytes and flags in one number, summed over
// its bytes. The decimals to divide by come first, below 16; then whether a
// non-blank is there, whether the exponent and the mantissa are negative;
// then 128 for each mantissa digit; then 2048 for each fault.
[[gnu::target("avx2")]] inline __m256i summary(__m256i weights, __m256i fault) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i sums = _mm256_add_epi64(
      _mm256_sad_epu8(weights, zero),
      _mm256_slli_epi64(_mm256_sad_epu8(fault & bytes<0x80>(), zero), fault_shift));
  // The two halves of each lane added, in the lane's third 32-bit number.
  return _mm256_add_epi64(sums, _mm256_slli_si256(sums, 8));
}

// Two fields, r in the low lane and r + 4 in the high one. Per field, four
// 32-bit numbers: the mantissa's digits as 100 * hi + lo (digits placed
// by column, so that a field with fewer columns after them counts fewer
// decimals), the summary, and the exponent's digits.
[[gnu::target("avx2")]] inline __m256i decode_pair(const char* low, const char* high) {
  // Bytes past the field read as blanks.
  const __m256i v = _mm256_blendv_epi8(bytes<' '>(),
                                       _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high),
                                                           reinterpret_cast<const __m128i*>(low)),
                                       both(in_field));

  const __m256i value = _mm256_sub_epi8(v, bytes<'0'>());
  const __m256i digit = _mm256_cmpeq_epi8(_mm256_min_epu8(value, bytes<9>()), value);
  const __m256i blank = is<' '>(v);
  const __m256i point = is<'.'>(v);
  const __m256i minus = is<'-'>(v);
  const __m256i sign = minus | is<'+'>(v);
  // E e D d, and nothing else, become 'e' with bits 0 and 5 set.
  const __m256i letter = is<'e'>(v | bytes<0x21>());

  const __m256i after_blank = from_before(blank) | both(first_byte);
  const __m256i first = but_not(after_blank, blank);  // the first non-blank
  const __m256i leading_sign = first & sign;
  const __m256i after_letter = from_before(letter);
  // An exponent starts at a letter, or at a sign that neither leads the
  // field nor follows a letter.
  const __m256i exponent_start = letter | but_not(sign, first | after_letter);
  const __m256i trailing_start = but_not(blank, after_blank);

  // Three regions at once, a bit of each byte for each: from the point on
  // (the top bit), from the exponent on, from the first blank after a
  // non-blank on.
  const __m256i regions = or_from_start((point & bytes<0x80>()) | (exponent_start & bytes<0x40>()) |
                                        (trailing_start & bytes<0x20>()));
  const __m256i from_point = _mm256_cmpgt_epi8(_mm256_setzero_si256(), regions);
  const __m256i exponent = is<0x40>(regions & bytes<0x40>()) & both(in_field);
  const __m256i trailing = is<0x20>(regions & bytes<0x20>());

  // Faults, and forms left to the general decoder, in a byte's top bit.
  const __m256i exponent_first = but_not(exponent, from_before(exponent));
  const __m256i exponent_digit = exponent & digit;
  __m256i fault = ~(digit | point | blank | leading_sign | exponent);
  fault |= but_not(trailing, blank);      // a blank inside
  fault |= point & from_before(regions);  // a second point
  // The exponent: its start, a sign after its letter, then digits that end
  // the field, one or two.
  fault |= but_not(exponent, digit | exponent_first | (sign & after_letter));
  fault |= but_not(exponent, digit) & both(last_byte);
  fault |= exponent_digit & both(first_eight);

  // The digits' values, the mantissa's with the point's gap closed.
  const __m256i mantissa_digit = but_not(digit, exponent);
  __m256i mantissa_values = value & mantissa_digit;
  mantissa_values = _mm256_blendv_epi8(mantissa_values, from_after(mantissa_values), regions);
  const __m256i exponent_values = value & exponent_digit;
  const __m256i fours_of_digits = _mm256_packs_epi32(
      _mm256_madd_epi16(_mm256_maddubs_epi16(mantissa_values, both(pairs)), both(fours)),
      _mm256_madd_epi16(_mm256_maddubs_epi16(exponent_values, both(pairs)), both(fours)));
  const __m256i numbers = _mm256_madd_epi16(fours_of_digits, both(eights));

  // Decimals: with a point, the columns from it on (the gap closed, they
  // hold the digits after it and a zero); without, the implied ones and
  // the columns after the mantissa.
  const __m256i point_present = _mm256_shuffle_epi8(from_point, both(last_field_byte));
  const __m256i counted = _mm256_blendv_epi8(exponent | trailing, from_point, point_present);
  const __m256i weights =
      (counted & both(one_in_field)) | but_not(both(implied_at_10), point_present) |
      (first & bytes<has_non_blank>()) | (minus & exponent & bytes<exponent_negative>()) |
      (minus & first & bytes<mantissa_negative>()) | (mantissa_digit & bytes<digit_weight>());
  return _mm256_blend_epi32(numbers, summary(weights, fault), 0x44);
}

// Fields 0 to 3 for h = 0, 4 to 7 for h = 1.
[[gnu::target("avx2")]] inline __m128i half_of(__m256i x, int h) {
  return h == 0 ? _mm256_castsi256_si128(x) : _mm256_extracti128_si256(x, 1);
}

[[gnu::target("avx2")]] inline __m256i set(int n) {
  return _mm256_set1_epi32(n);
}

}  // namespace

[[gnu::target("avx2")]] unsigned decode_record_fields(const char* p, int count,
                                                      float (&values)[fields_per_record]) noexcept {
  if (!record_fields_supported()) return 0;
  __m256i pair[4];
#pragma GCC unroll 4
  for (int r = 0; r < 4; ++r) pair[r] = decode_pair(p + field_width * r, p + field_width * (r + 4));
  // From four numbers a field, two fields a register, to eight fields a
  // register, one number each.
  const __m256i a = _mm256_unpacklo_epi32(pair[0], pair[1]);
  const __m256i b = _mm256_unpacklo_epi32(pair[2], pair[3]);
  const __m256i c = _mm256_unpackhi_epi32(pair[0], pair[1]);
  const __m256i d = _mm256_unpackhi_epi32(pair[2], pair[3]);
  const __m256i hi = _mm256_unpacklo_epi64(a, b);
  const __m256i lo = _mm256_unpackhi_epi64(a, b);
  const __m256i sums = _mm256_unpacklo_epi64(c, d);
  const __m256i exponent = _mm256_unpackhi_epi64(c, d);

  const __m256i negative_exponent =
      _mm256_cmpeq_epi32(sums & set(exponent_negative), set(exponent_negative));
  const __m256i power = _mm256_sub_epi32(
      _mm256_sub_epi32(exponent ^ negative_exponent, negative_exponent), sums & set(decimals_mask));
  const __m256i size = _mm256_abs_epi32(power);
  const __m256i refused = _mm256_cmpgt_epi32(sums, set(fault_weight - 1)) |
                          _mm256_cmpgt_epi32(size, set(max_power)) |
                          (_mm256_cmpgt_epi32(set(digit_weight), sums) &
                           _mm256_cmpeq_epi32(sums & set(has_non_blank), set(has_non_blank)));
  const __m256i index = _mm256_min_epu32(size, set(max_power));

  __m128 half[2];
  for (int h = 0; h < 2; ++h) {
    const __m256d digits =
        _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(half_of(hi, h)), _mm256_set1_pd(100)),
                      _mm256_cvtepi32_pd(half_of(lo, h)));
    const __m256d scale = _mm256_i32gather_pd(powers_of_ten, half_of(index, h), 8);
    const __m256d v =
        _mm256_blendv_pd(_mm256_mul_pd(digits, scale), _mm256_div_pd(digits, scale),
                         _mm256_castsi256_pd(_mm256_cvtepi32_epi64(half_of(power, h))));
    half[h] = _mm256_cvtpd_ps(v);
  }
  const __m256 magnitudes = _mm256_set_m128(half[1], half[0]);
  const __m256i sign_bits = _mm256_slli_epi32(sums & set(mantissa_negative), 25);
  _mm256_storeu_ps(values, _mm256_xor_ps(magnitudes, _mm256_castsi256_ps(sign_bits)));
  const unsigned wanted = (1u << count) - 1;
  return ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(refused))) & wanted;
}

#else

bool record_fields_supported() noexcept {
  return false;
}

unsigned decode_record_fields(const char*, int, float (&)[fields_per_record]) noexcept {
  return 0;
}

#endif

}  // namespace cdmg2csv
