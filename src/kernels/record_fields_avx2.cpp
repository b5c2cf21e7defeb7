// The record kernel for processors with AVX2. This file alone is compiled
// for AVX2: nothing in it runs unless the processor has it (kernels.cpp
// makes sure), and it defines nothing outside its namespace that other files
// could share by mistake.
//
// How a field is decoded depends only on the class of each of its ten
// characters (blank, digit, point, sign, exponent letter, comma, other):
// that decides whether it is a number, where its digits and signs stand,
// how many decimals it has and where it ends. The general decoder works
// this out character by character. Here it is worked out once for each
// sequence of classes met, by the same rules (lay_out_field), and kept as a
// recipe: a byte shuffle that gathers the field's digits and signs into
// fixed places, where a few multiplications read their values. A record's
// eight fields are then classified, looked up and decoded all at once, two
// to a register, one in each 16-byte lane.
//
// One field followed through, "-1.234E+02":
//
//   characters     -     1     .     2     3     4     E     +     0     2
//   classes        sign  digit point digit digit digit letter sign digit digit
//   class bits     08    02    04    02    02    02    10    08    02    02
//
//   key            six bits a character, packed into two 32-bit numbers
//                  (pair_keys): characters 0-3 and 8 into the first, 4-7
//                  and 9 into the second. Both index the recipe table, by
//                  two hashes, and must match the recipe's key exactly.
//
//   recipe         made once, from lay_out_field: the sign is column 0, the
//                  mantissa's digits columns 1, 3, 4, 5 after a point at 2,
//                  so three decimals; the exponent's sign column 7, its
//                  digits 8 and 9; ten columns taken. Its shuffle, byte by
//                  byte (80 puts a zero):
//                    80 80 80 80 80 80 01 03 04 05 | 03 | 07 | 08 09 | 00 | 0A
//                    mantissa digits, right-aligned  dec. e.sign e.digits sign taken
//
//   gather         the characters less '0', shuffled: 0 0 0 0 0 0 1 2 3 4,
//                  then 251 ('+' - '0' + 256), 0 2, 253 ('-' - '0' + 256).
//                  Pairs (10a + b), then fours (100a + b) give per field:
//                  d0-d3 = 0, d4-d7 = 12, d8 d9 + 256 * exponent sign =
//                  34 + 256 * 251, exponent + 256 * mantissa sign =
//                  2 + 256 * 253.
//
//   scale, sign    digits 12 * 100 + 34 = 1234; the exponent +2 less the
//                  recipe's 3 decimals is a power of -1: 1234 / 10 = 123.4,
//                  one exact double division, rounded to float; the
//                  mantissa's sign is '-': -123.4.
#include <immintrin.h>

#include <cstdint>
#include <initializer_list>

#include "field_layout.h"
#include "kernels/kernel_entries.h"

static_assert(cdmg2csv::field_width == 10 && cdmg2csv::fields_per_record == 8,
              "the lane layout below is made for this record layout");

namespace cdmg2csv::kernel_entries {
namespace {

// The recipe's shuffle puts, in a lane:
//   bytes 0-9   the mantissa's digits, right-aligned
//   byte 11     the exponent's sign
//   bytes 12-13 the exponent's digits, right-aligned
//   byte 14     the mantissa's sign, when it has digits
// and zeros elsewhere. From the characters less '0', a sign reads 253 for
// '-' and 251 for '+'. Bytes 10 and 15 of what it puts count for nothing,
// so that the shuffle's own bytes there carry the rest of the recipe: the
// decimals to divide by and whether the general decoder must take the field
// instead (refused), and the columns taken.
constexpr int exponent_sign_byte = 11;
constexpr int exponent_digits_end = 14;
constexpr int mantissa_sign_byte = 14;
constexpr int decimals_byte = 10;
constexpr int consumed_byte = 15;
constexpr int minus_value = '-' - '0' + 256;
constexpr int max_exponent_digits = 2;

struct recipe {
  std::int8_t shuffle[16];
  // The classes of the field's ten characters, exactly (see pair_keys):
  // zero where the slot is free.
  std::uint32_t key[2];
  std::uint32_t unused[2];  // a recipe is 32 bytes, a shift away from its slot
};
static_assert(sizeof(recipe) == 32);
// Bytes 10 and 15 of a shuffle, as a field's info: its decimals, refused,
// and its columns taken times 256.
constexpr std::uint32_t decimals_mask = 0x3F;
constexpr std::uint32_t refused = 0x40;
constexpr int consumed_shift = 8;
static_assert(field_width + implied_decimals <= decimals_mask, "decimals fit below the flag");

// Each key has two places, by two multiplicative hashes; the fields of a
// file meet a few dozen sequences as a rule, so that both are rarely taken.
// A key with neither free pushes out the one in its first place. The
// multipliers are xxHash's four 32-bit primes: odd, with their bits well
// spread, so that keys that differ in a few bits land far apart.
constexpr int slot_bits = 10;
constexpr int slots = 1 << slot_bits;
alignas(64) recipe recipes[slots];

constexpr std::uint32_t multipliers[2][2] = {{0x9E3779B1u, 0x85EBCA77u},
                                             {0xC2B2AE3Du, 0x27D4EB2Fu}};
constexpr std::uint32_t key_in_use = 0x80000000u;
constexpr int max_power = 22;       // the largest power of ten a double holds exactly
constexpr int max_small_power = 7;  // and a float, with the powers below it

// A character's class, one bit each.
constexpr std::int8_t blank_bit = 0x01, digit_bit = 0x02, point_bit = 0x04, sign_bit = 0x08,
                      letter_bit = 0x10, comma_bit = 0x20;
constexpr int class_bits = 6;
constexpr int comma_class_bit = 5;
static_assert(comma_bit == 1 << comma_class_bit);

// Where bit `b` of character `c`'s class lands in the key, as pair_keys
// packs them: characters 0-3 and 4-7 take 24 bits each of the two halves,
// characters 8 and 9 a 12-bit word whose low byte tops the first half and
// whose high byte the second.
struct key_bit {
  int half;
  int bit;
};
constexpr key_bit place_in_key(int c, int b) {
  if (c < 8) return {c / 4, class_bits * (c % 4) + b};
  const int in_word = class_bits * (c - 8) + b;
  return in_word < 8 ? key_bit{0, 24 + in_word} : key_bit{1, 24 + in_word - 8};
}
// A comma's class bit in each half of a key, over all ten characters.
constexpr std::uint32_t comma_in_key(int half) {
  std::uint32_t m = 0;
  for (int c = 0; c < field_width; ++c)
    if (place_in_key(c, comma_class_bit).half == half)
      m |= 1u << place_in_key(c, comma_class_bit).bit;
  return m;
}

// Constants a register wide, built from one lane's 16 bytes (or 16-bit
// words).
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

// A character's class bits from its two halves: the bits its high half
// allows and those its low half allows, ANDed.
constexpr vector_constant high_half_classes =
    lanes({0, 0, blank_bit | point_bit | sign_bit | comma_bit, digit_bit, letter_bit, 0, letter_bit,
           0, 0, 0, 0, 0, 0, 0, 0, 0});
constexpr vector_constant low_half_classes =
    lanes({blank_bit | digit_bit, digit_bit, digit_bit, digit_bit, digit_bit | letter_bit,
           digit_bit | letter_bit, digit_bit, digit_bit, digit_bit, digit_bit, 0, sign_bit,
           comma_bit, sign_bit, point_bit, 0});
// Ten class bytes of six bits become a key of 60: pairs of 12 bits, then
// two words of 24 (the first four and the next four characters) and one of
// 12 (the last two); then packed into two 32-bit numbers: the 24 bits and
// the 12-bit word's low byte, the 24 bits and its high half.
constexpr vector_constant key_pairs = lanes({1, 64, 1, 64, 1, 64, 1, 64, 1, 64});
constexpr vector_constant key_fours = words({1, 4096, 1, 4096, 1, 0, 0, 0});
constexpr vector_constant key_packing =
    lanes({0, 1, 2, 8, 4, 5, 6, 9, -128, -128, -128, -128, -128, -128, -128, -128});
// Digit pairs, then fours; the exponent's sign and digits, the mantissa's
// sign. Per field: d0-d3, d4-d7, d8 d9 + 256 * exponent sign,
// exponent + 256 * mantissa sign.
constexpr vector_constant digit_pairs =
    lanes({10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 0, 1, 10, 1, 1, 0});
constexpr vector_constant digit_fours = words({100, 1, 100, 1, 1, 256, 1, 256});
// A shuffle's bytes 10 and 15 to the start of its lane.
constexpr vector_constant info_packing = lanes(
    {10, 15, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128});

inline __m256i vector(const vector_constant& c) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(c.b));
}

// Every 32-bit number of a register the same, and every byte. These are
// written when the kernels are chosen, where the compiler cannot see the
// values, so that instructions take them from memory as operands instead
// of building each one anew in registers on every call.
enum class splat : int {
  low_half,
  zero_character,
  in_use,
  comma_in_key_0,
  comma_in_key_1,
  multiplier_00,
  multiplier_01,
  multiplier_10,
  multiplier_11,
  ten_thousand,
  low_byte,
  minus,
  decimals,
  power_limit,
  small_power_limit,
  refused_flag,
  float_sign,
  hundred,  // a double
  count
};
struct splat_table {
  alignas(32) std::uint32_t word[static_cast<int>(splat::count)][8];
};
splat_table splats;

void fill(splat s, std::uint32_t v) {
  for (std::uint32_t& w : splats.word[static_cast<int>(s)]) w = v;
}

void make_splats() {
  fill(splat::low_half, 0x0F0F0F0Fu);
  fill(splat::zero_character, 0x30303030u);
  fill(splat::in_use, key_in_use);
  fill(splat::comma_in_key_0, comma_in_key(0));
  fill(splat::comma_in_key_1, comma_in_key(1));
  fill(splat::multiplier_00, multipliers[0][0]);
  fill(splat::multiplier_01, multipliers[0][1]);
  fill(splat::multiplier_10, multipliers[1][0]);
  fill(splat::multiplier_11, multipliers[1][1]);
  fill(splat::ten_thousand, 10000);
  fill(splat::low_byte, 0xFF);
  fill(splat::minus, minus_value);
  fill(splat::decimals, decimals_mask);
  fill(splat::power_limit, max_power);
  fill(splat::small_power_limit, max_small_power);
  fill(splat::refused_flag, refused);
  fill(splat::float_sign, 0x80000000u);
  for (int i = 0; i < 8; i += 2) {
    const std::uint64_t hundred = __builtin_bit_cast(std::uint64_t, 100.0);
    splats.word[static_cast<int>(splat::hundred)][i] = static_cast<std::uint32_t>(hundred);
    splats.word[static_cast<int>(splat::hundred)][i + 1] =
        static_cast<std::uint32_t>(hundred >> 32);
  }
}

inline __m256i set(splat s) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(splats.word[static_cast<int>(s)]));
}

// Fields r and r + 4, one in each lane.
inline __m256i load_pair(const char* p, const std::uint32_t* start, int r) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + start[r + 4]),
                             reinterpret_cast<const __m128i*>(p + start[r]));
}

// The exact key of each field's ten classes, as two 32-bit numbers at the
// start of its lane.
inline __m256i pair_keys(__m256i v) {
  const __m256i low_half = set(splat::low_half);
  const __m256i classes =
      _mm256_shuffle_epi8(vector(high_half_classes), _mm256_srli_epi16(v, 4) & low_half) &
      _mm256_shuffle_epi8(vector(low_half_classes), v & low_half);
  const __m256i fours =
      _mm256_madd_epi16(_mm256_maddubs_epi16(classes, vector(key_pairs)), vector(key_fours));
  return _mm256_shuffle_epi8(fours, vector(key_packing));
}

// The shuffles of two fields' recipes, one in each lane.
inline __m256i pair_shuffles(const char* low_recipe, const char* high_recipe) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high_recipe),
                             reinterpret_cast<const __m128i*>(low_recipe));
}

// Per field: d0-d3, d4-d7, d8 d9 + 256 * exponent sign, exponent + 256 *
// mantissa sign, as the fields' recipes lay them out.
inline __m256i pair_digits(__m256i v, __m256i shuffle) {
  const __m256i values =
      _mm256_shuffle_epi8(_mm256_sub_epi8(v, set(splat::zero_character)), shuffle);
  return _mm256_madd_epi16(_mm256_maddubs_epi16(values, vector(digit_pairs)), vector(digit_fours));
}

// The info of eight fields from their recipes' shuffles, two to a register
// (r and r + 4), one field's to each 32-bit number.
inline __m256i info_of(const __m256i (&shuffles)[4]) {
  __m256i info[4];
  for (int r = 0; r < 4; ++r) info[r] = _mm256_shuffle_epi8(shuffles[r], vector(info_packing));
  return _mm256_unpacklo_epi64(_mm256_unpacklo_epi32(info[0], info[1]),
                               _mm256_unpacklo_epi32(info[2], info[3]));
}

// Four numbers a field, two fields a register (r and r + 4), to eight fields
// a register, one number each.
struct by_field {
  __m256i n[4];
};
inline by_field transpose(const __m256i (&pair)[4]) {
  const __m256i a = _mm256_unpacklo_epi32(pair[0], pair[1]);
  const __m256i b = _mm256_unpacklo_epi32(pair[2], pair[3]);
  const __m256i c = _mm256_unpackhi_epi32(pair[0], pair[1]);
  const __m256i d = _mm256_unpackhi_epi32(pair[2], pair[3]);
  return {{_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b), _mm256_unpacklo_epi64(c, d),
           _mm256_unpackhi_epi64(c, d)}};
}

inline __m256i slot_of(__m256i key0, __m256i key1, splat m0, splat m1) {
  return _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_mullo_epi32(key0, set(m0)), _mm256_mullo_epi32(key1, set(m1))),
      32 - slot_bits);
}

// One 32-bit member of the recipes at `slot`, for each field.
inline __m256i gather(__m256i slot, const std::uint32_t& member) {
  static_assert(sizeof(recipe) == 32);
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(&member), _mm256_slli_epi32(slot, 3),
                                4);
}

// Fields 0 to 3 for h = 0, 4 to 7 for h = 1.
inline __m128i half_of(__m256i x, int h) {
  return h == 0 ? _mm256_castsi256_si128(x) : _mm256_extracti128_si256(x, 1);
}

// Exact powers of ten for one IEEE operation: a field's digits are at most
// ten, below 2^53, so that M * 10^P and M / 10^-P round correctly.
alignas(32) constexpr float small_powers_of_ten[max_small_power + 1] = {1e0f, 1e1f, 1e2f, 1e3f,
                                                                        1e4f, 1e5f, 1e6f, 1e7f};
alignas(32) constexpr double powers_of_ten[max_power + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The recipe of the field at p, by the general decoder's rules.
recipe make_recipe(const char* p, std::uint32_t key0, std::uint32_t key1) {
  recipe r{};
  for (std::int8_t& b : r.shuffle) b = -128;  // a shuffle index that gives zero
  r.key[0] = key0;
  r.key[1] = key1;
  const field_layout l = lay_out_field(p, field_width, false, field_width, implied_decimals);
  r.shuffle[consumed_byte] = static_cast<std::int8_t>(l.consumed);
  if (l.error != field_error::none || __builtin_popcount(l.exponent_digits) > max_exponent_digits) {
    r.shuffle[decimals_byte] = static_cast<std::int8_t>(refused);
    return r;
  }
  const auto place = [&r](std::uint32_t columns, int end) {
    for (int i = field_width - 1; i >= 0; --i)
      if ((columns >> i) & 1) r.shuffle[--end] = static_cast<std::int8_t>(i);
  };
  place(l.digits, field_width);
  place(l.exponent_digits, exponent_digits_end);
  place(l.exponent_sign, exponent_sign_byte + 1);
  // A field without mantissa digits is zero, whatever its sign.
  if (l.digits != 0) place(l.sign, mantissa_sign_byte + 1);
  r.shuffle[decimals_byte] = static_cast<std::int8_t>(l.fraction);
  return r;
}

// Where the fields start as long as each takes all its columns.
constexpr auto column_starts = [] {
  struct starts {
    std::uint32_t at[fields_per_record];
  } s{};
  for (int j = 0; j < fields_per_record; ++j) s.at[j] = static_cast<std::uint32_t>(j * field_width);
  return s;
}();

// Where each field at p starts when every field ends after its first comma
// or after its columns, as the general decoder ends them. All are set, those
// of fields before the first comma included: a field there that was not
// taken may be taken in the next decoding, and must then be in step with
// the rest; and those past the fields looked at, which are decoded too.
void follow_commas(const char* p, std::uint32_t* start) {
  // The record's commas, a bit a column: columns 0-63, then 64-95.
  constexpr int loads = record_fields_reach / 32;
  static_assert(loads == 3, "two 64-bit masks of columns, the second with 32");
  const __m256i comma = _mm256_set1_epi8(',');
  std::uint64_t commas[loads];
  for (int i = 0; i < loads; ++i)
    commas[i] = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i)), comma)));
  const std::uint64_t low = commas[0] | commas[1] << 32;
  const std::uint64_t high = commas[2];
  start[0] = 0;
  for (int k = 1; k < fields_per_record; ++k) {
    const std::uint32_t s = start[k - 1];  // at most 60, so that s < 64
    // After its first comma, or after its last column.
    const auto ends =
        static_cast<std::uint32_t>(low >> s | (high << 1) << (63 - s)) | 1u << (field_width - 1);
    start[k] = s + static_cast<std::uint32_t>(__builtin_ctz(ends)) + 1;
  }
}

// The keys and their two slots, field by field, for fields met without a
// recipe.
struct lookup {
  alignas(32) std::uint32_t key[2][fields_per_record];
  alignas(32) std::uint32_t slot[2][fields_per_record];
};

// Puts the recipe of every field in `missing` (a bit each) in one of its
// two slots: a free one if there is one. Returns whether it added any.
bool add_recipes(const char* p, const std::uint32_t* start, unsigned missing, const lookup& l) {
  bool added = false;
  for (int j = 0; j < fields_per_record; ++j) {
    if (((missing >> j) & 1) == 0) continue;
    recipe& first = recipes[l.slot[0][j]];
    recipe& second = recipes[l.slot[1][j]];
    const auto holds = [&](const recipe& r) {
      return r.key[0] == l.key[0][j] && r.key[1] == l.key[1][j];
    };
    // Another field of the record may have put it there already.
    if (holds(first) || holds(second)) continue;
    recipe& place = first.key[1] == 0 || second.key[1] != 0 ? first : second;
    place = make_recipe(p + start[j], l.key[0][j], l.key[1][j]);
    added = true;
  }
  return added;
}

// The eight fields' characters, a pair to a register, and their keys.
struct classified {
  __m256i pairs[4];
  __m256i key0, key1;
};

[[gnu::always_inline]] inline classified classify(const char* p, const std::uint32_t* start) {
  classified c;
  __m256i keys[4];
#pragma GCC unroll 4
  for (int r = 0; r < 4; ++r) keys[r] = pair_keys(c.pairs[r] = load_pair(p, start, r));
  const __m256i a = _mm256_unpacklo_epi32(keys[0], keys[1]);
  const __m256i b = _mm256_unpacklo_epi32(keys[2], keys[3]);
  c.key0 = _mm256_unpacklo_epi64(a, b);
  c.key1 = _mm256_unpackhi_epi64(a, b) | set(splat::in_use);
  return c;
}

// Whether a comma stands in a field before the last: then the fields after
// it are not at their columns.
inline bool comma_moves_fields(const classified& c) {
  const unsigned commas =
      static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(
          (c.key0 & set(splat::comma_in_key_0)) | (c.key1 & set(splat::comma_in_key_1)),
          _mm256_setzero_si256()))));
  return (commas & ~(1u << (fields_per_record - 1))) != 0;
}

// Step 1: each field's recipe, found in its first slot as a rule, else in
// its second. A field whose key is in neither is marked missing (its bit
// clear in `found`) and decoded by some other recipe, to be thrown away.
struct recipes_found {
  __m256i slot;
  unsigned found;
};

[[gnu::always_inline]] inline __m256i in_slot(const classified& c, __m256i slot) {
  return _mm256_cmpeq_epi32(gather(slot, recipes[0].key[0]), c.key0) &
         _mm256_cmpeq_epi32(gather(slot, recipes[0].key[1]), c.key1);
}

[[gnu::always_inline]] inline recipes_found look_up_recipes(const classified& c) {
  const __m256i slot0 = slot_of(c.key0, c.key1, splat::multiplier_00, splat::multiplier_01);
  const __m256i in0 = in_slot(c, slot0);
  recipes_found r{slot0, static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(in0)))};
  if (r.found != 0xFF) [[unlikely]] {
    const __m256i slot1 = slot_of(c.key0, c.key1, splat::multiplier_10, splat::multiplier_11);
    const __m256i in1 = in_slot(c, slot1);
    r.found = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(in0 | in1)));
    r.slot = _mm256_blendv_epi8(slot1, slot0, in0);
  }
  return r;
}

// The keys and both slots of the fields at p, for those met without a
// recipe.
lookup look_up_again(const char* p, const std::uint32_t* start) {
  const classified c = classify(p, start);
  lookup l;
  _mm256_store_si256(reinterpret_cast<__m256i*>(l.key[0]), c.key0);
  _mm256_store_si256(reinterpret_cast<__m256i*>(l.key[1]), c.key1);
  _mm256_store_si256(reinterpret_cast<__m256i*>(l.slot[0]),
                     slot_of(c.key0, c.key1, splat::multiplier_00, splat::multiplier_01));
  _mm256_store_si256(reinterpret_cast<__m256i*>(l.slot[1]),
                     slot_of(c.key0, c.key1, splat::multiplier_10, splat::multiplier_11));
  return l;
}

// Step 2: the fields' digits and signs gathered by their recipes' shuffles,
// as four numbers a field, and each recipe's info (decimals, refused,
// columns taken).
struct gathered {
  by_field numbers;
  __m256i info;
};

[[gnu::always_inline]] inline gathered gather_digits(const classified& c, __m256i slot) {
  alignas(32) std::int32_t offset[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(offset), _mm256_slli_epi32(slot, 5));
  const char* const base = reinterpret_cast<const char*>(recipes);
  __m256i shuffles[4], digits[4];
#pragma GCC unroll 4
  for (int r = 0; r < 4; ++r) {
    shuffles[r] = pair_shuffles(base + offset[r], base + offset[r + 4]);
    digits[r] = pair_digits(c.pairs[r], shuffles[r]);
  }
  return {transpose(digits), info_of(shuffles)};
}

// Step 3: each field's value, its digits scaled by its power of ten in one
// exact operation and given its sign; stored with the columns taken, and
// the fields taken marked. A field whose power needs more than one exact
// operation, or whose recipe is refused, is not taken.
[[gnu::always_inline]] inline void scale_and_sign(const gathered& g, unsigned found,
                                                  record_fields& out) {
  const by_field& f = g.numbers;
  const __m256i hi = _mm256_add_epi32(_mm256_mullo_epi32(f.n[0], set(splat::ten_thousand)), f.n[1]);
  const __m256i lo = f.n[2] & set(splat::low_byte);
  const __m256i exponent = f.n[3] & set(splat::low_byte);
  const __m256i exponent_negative =
      _mm256_cmpeq_epi32(_mm256_srli_epi32(f.n[2], 8), set(splat::minus));
  const __m256i mantissa_negative =
      _mm256_cmpeq_epi32(_mm256_srli_epi32(f.n[3], 8), set(splat::minus));
  const __m256i power =
      _mm256_sub_epi32(_mm256_sub_epi32(exponent ^ exponent_negative, exponent_negative),
                       g.info & set(splat::decimals));
  const __m256i size = _mm256_abs_epi32(power);
  const __m256i not_taken =
      _mm256_cmpgt_epi32(size, set(splat::power_limit)) |
      _mm256_cmpeq_epi32(g.info & set(splat::refused_flag), set(splat::refused_flag));
  const __m256i index = _mm256_min_epu32(size, set(splat::power_limit));

  // Powers up to 10^7 are exact in single precision: all eight fields take
  // theirs from one register, as a rule, rather than from memory. (The
  // permute reads a larger size modulo 8; the gathers serve then instead.)
  const bool small_powers = _mm256_movemask_ps(_mm256_castsi256_ps(
                                _mm256_cmpgt_epi32(size, set(splat::small_power_limit)))) == 0;
  const __m256 small_scales = _mm256_permutevar8x32_ps(_mm256_load_ps(small_powers_of_ten), size);
  __m128 half[2];
  for (int h = 0; h < 2; ++h) {
    const __m256d digits_value = _mm256_add_pd(
        _mm256_mul_pd(_mm256_cvtepi32_pd(half_of(hi, h)), _mm256_castsi256_pd(set(splat::hundred))),
        _mm256_cvtepi32_pd(half_of(lo, h)));
    // The gather in its masked form with its lanes set first: the same
    // gather, without a register the compiler takes for uninitialised.
    const __m256d scale =
        small_powers
            ? _mm256_cvtps_pd(h == 0 ? _mm256_castps256_ps128(small_scales)
                                     : _mm256_extractf128_ps(small_scales, 1))
            : _mm256_mask_i32gather_pd(_mm256_setzero_pd(), powers_of_ten, half_of(index, h),
                                       _mm256_castsi256_pd(_mm256_cmpeq_epi64(power, power)), 8);
    const __m256d v =
        _mm256_blendv_pd(_mm256_mul_pd(digits_value, scale), _mm256_div_pd(digits_value, scale),
                         _mm256_castsi256_pd(_mm256_cvtepi32_epi64(half_of(power, h))));
    half[h] = _mm256_cvtpd_ps(v);
  }
  const __m256 magnitudes = _mm256_set_m128(half[1], half[0]);
  const __m256i sign_bits = mantissa_negative & set(splat::float_sign);
  _mm256_storeu_ps(out.values, _mm256_xor_ps(magnitudes, _mm256_castsi256_ps(sign_bits)));
  const __m256i consumed = _mm256_srli_epi32(g.info, consumed_shift) & set(splat::low_byte);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.consumed), consumed);
  out.taken = ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(not_taken))) & found;
}

// A record whose fields a comma moved: none taken yet.
constexpr unsigned comma_moved = 1u << 31;

// Decodes the fields whose sequences of classes have recipes, and returns
// which did (a bit each); with fields at their columns, comma_moved instead
// where a comma moved them. The fields are at their columns, or at
// out.start when they follow commas.
template <bool follow>
[[gnu::always_inline]] inline unsigned decode_with_recipes(const char* p, record_fields& out) {
  const classified c = classify(p, follow ? out.start : column_starts.at);
  if (!follow && comma_moves_fields(c)) [[unlikely]]
    return comma_moved;
  const recipes_found r = look_up_recipes(c);
  scale_and_sign(gather_digits(c, r.slot), r.found, out);
  return r.found;
}

// Gives recipes to the sequences of classes of the fields in `missing`,
// met for the first time, and decodes the record again. A field still
// without one (two of the record's fields pushed each other out) goes to
// the general decoder.
template <bool follow>
void decode_learning(const char* p, unsigned missing, record_fields& out) {
  const std::uint32_t* const start = follow ? out.start : column_starts.at;
  if (add_recipes(p, start, missing, look_up_again(p, start))) decode_with_recipes<follow>(p, out);
}

// The rest of decoding a record that the first pass did not take whole: new
// sequences of classes, or fields that a comma moved. Apart, so that the
// usual record's way stays short.
[[gnu::noinline]] void decode_further(const char* p, int count, unsigned found,
                                      record_fields& out) {
  const unsigned wanted = (1u << count) - 1;
  if (found != comma_moved) return decode_learning<false>(p, ~found & wanted, out);
  // Each field from where the one before ends.
  follow_commas(p, out.start);
  out.moved = true;
  const unsigned found_again = decode_with_recipes<true>(p, out);
  if ((found_again & wanted) != wanted) decode_learning<true>(p, ~found_again & wanted, out);
}

}  // namespace

void start_avx2() noexcept {
  make_splats();
}

void* avx2_memory(std::size_t& size) noexcept {
  size = sizeof recipes;
  return recipes;
}

void decode_record_fields_avx2(const char* p, int count, record_fields& out) noexcept {
  out.taken = 0;
  out.moved = false;
  if (count <= 0) return;
  const unsigned wanted = (1u << count) - 1;
  const unsigned found = decode_with_recipes<false>(p, out);
  if ((found & wanted) != wanted) [[unlikely]]
    decode_further(p, count, found, out);
  out.taken &= wanted;
}

}  // namespace cdmg2csv::kernel_entries
