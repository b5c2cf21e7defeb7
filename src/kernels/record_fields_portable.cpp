// The portable record kernel: plain C++, for every processor.
//
// It takes the same fields as the AVX2 kernel, and decodes them the same
// way at heart: a field's layout depends only on the class of each of its
// ten characters, so the general decoder's rules (lay_out_field) are asked
// once for each sequence of classes met, and the answer is kept as a plan
// keyed by that sequence. A field is then decoded by its plan alone: the
// mantissa's digits read eight at a time as one 64-bit number (SWAR), the
// exponent's one or two digits, one exact IEEE operation and the sign.
//
// One field followed through, "   -0.0127":
//
//   classes      blank blank blank sign digit point digit digit digit digit
//   key          three bits a character, character 0 lowest, two
//                characters a table lookup: 1 1 1 4 2 3 2 2 2 2
//   plan         from lay_out_field: sign at column 3; digits at 4 and 6-9,
//                the point between; 4 decimals; no exponent; 10 columns
//                taken. Its window is columns 2-9, " -0.0127", whose gap
//                (the point) is its fourth byte
//   digits       the window as one number, first byte lowest; all but the
//                digits read as '0', then '0' is taken from every byte:
//                0 0 0 . 0 1 2 7 less the gap, moved up a byte:
//                0 0 0 0 0 1 2 7; pairs, fours and eights summed: 127
//   value        127 / 10^4, one exact double division, rounded to float;
//                the sign is '-': -0.0127
#include <bit>
#include <cstdint>
#include <cstring>

#include "field_layout.h"
#include "kernels/kernel_entries.h"

namespace cdmg2csv::kernel_entries {
namespace {

// A character's class, three bits: what lay_out_field tells apart.
enum : std::uint8_t { other, blank, digit, point, sign, letter, comma };
constexpr int class_bits = 3;

// The classes of two characters at once, six bits, by the pair read as a
// 16-bit number: five reads classify a field. Filled at the kernel's first
// use, so that a process that runs another kernel gives it no memory.
struct pair_class_table {
  std::uint8_t of[1 << 16];
};
pair_class_table pair_classes;

struct class_table {
  std::uint8_t of[256];
};
constexpr class_table classes = [] {
  class_table t{};
  const auto set = [&t](const char* characters, std::uint8_t cls) {
    for (; *characters != '\0'; ++characters) t.of[static_cast<unsigned char>(*characters)] = cls;
  };
  set("0123456789", digit);
  set(" ", blank);
  set(".", point);
  set("+-", sign);
  set("EeDd", letter);
  set(",", comma);
  return t;
}();

// Row by row: the pairs that share their byte in memory second, then the
// pairs that share it first (the pair's high byte is the second character
// on a little-endian processor, the first on a big-endian one).
void fill_pair_classes() {
  constexpr bool little = std::endian::native == std::endian::little;
  for (int high = 0; high < 256; ++high) {
    std::uint8_t* row = pair_classes.of + 256 * high;
    for (int low = 0; low < 256; ++low)
      row[low] = little
                     ? static_cast<std::uint8_t>(classes.of[low] | classes.of[high] << class_bits)
                     : static_cast<std::uint8_t>(classes.of[high] | classes.of[low] << class_bits);
  }
}

// The exact sequence of a field's ten classes, character 0 lowest; the top
// bit marks a plan in use.
inline std::uint32_t key_of(const char* p) {
  std::uint32_t key = 1u << 31;
  for (int i = 0; i < field_width / 2; ++i) {
    std::uint16_t pair;
    std::memcpy(&pair, p + 2 * i, sizeof pair);
    key |= static_cast<std::uint32_t>(pair_classes.of[pair]) << (2 * class_bits * i);
  }
  return key;
}

constexpr std::uint8_t none = 0xFF;  // no such column

// How to decode a field of one sequence of classes: columns from its start.
// Plain data, all zero in a free place, so that the table of plans takes no
// room in the program's file and no page until used.
struct plan {
  std::uint32_t key;  // 0: a free place
  bool refused;       // not a number, or more than the kernel does
  // The mantissa's digits span more than eight columns, or hold more than
  // one other character between them: they are read one by one instead.
  bool digit_loop;
  std::uint8_t consumed;
  std::uint8_t fraction;  // decimals the digits carry
  std::uint8_t sign;      // the mantissa's sign, when it has digits; else none
  std::uint8_t exponent_sign;
  std::uint8_t exponent_digit[2];  // the first, then a second; none where there is not
  // The eight columns from `window` hold every digit of the mantissa and
  // at most one other character between them, the point as a rule, at
  // `gap` within them (none without). All but the digits (`window_digits`)
  // read as '0'; with the gap taken out and the rest moved up by `shift`
  // bytes, they read as one number of eight digits.
  std::uint8_t window;
  std::uint8_t gap;
  std::uint8_t shift;
  std::uint64_t window_digits;
  std::uint16_t digits;  // the mantissa's digits, a bit a column
};

constexpr int max_exponent_digits = 2;
constexpr int max_power = 22;  // the largest power of ten a double holds exactly
constexpr int swar_digits = 8;

// Plans by key, each in one place by a multiplicative hash (the golden
// ratio's, as in Knuth's): the fields of a file meet a few dozen sequences
// as a rule. A new key pushes out the one in its place.
constexpr int slot_bits = 10;
plan plans[1 << slot_bits];

inline plan& place_of(std::uint32_t key) {
  return plans[(key * 0x9E3779B1u) >> (32 - slot_bits)];
}

int lowest_column(std::uint32_t columns) {
  return columns == 0 ? none : __builtin_ctz(columns);
}

// The plan of the field at p, by the general decoder's rules.
plan make_plan(const char* p, std::uint32_t key) {
  plan k{};
  k.key = key;
  k.sign = k.exponent_sign = k.exponent_digit[0] = k.exponent_digit[1] = k.gap = none;
  const field_layout l = lay_out_field(p, field_width, false, field_width, implied_decimals);
  k.consumed = static_cast<std::uint8_t>(l.consumed);
  const int exponent_digits = __builtin_popcount(l.exponent_digits);
  if (l.error != field_error::none || exponent_digits > max_exponent_digits) {
    k.refused = true;
    return k;
  }
  k.fraction = static_cast<std::uint8_t>(l.fraction);
  k.digits = static_cast<std::uint16_t>(l.digits);
  // A field without mantissa digits is zero, whatever its sign.
  if (l.digits != 0) k.sign = static_cast<std::uint8_t>(lowest_column(l.sign));
  k.exponent_sign = static_cast<std::uint8_t>(lowest_column(l.exponent_sign));
  std::uint32_t e = l.exponent_digits;
  for (int d = 0; e != 0; ++d, e &= e - 1)
    k.exponent_digit[d] = static_cast<std::uint8_t>(lowest_column(e));
  // The window: eight columns that end at the last digit, or start at the
  // field's start.
  if (l.digits == 0) return k;
  const int first = __builtin_ctz(l.digits);
  const int last = 31 - __builtin_clz(l.digits);
  const int gaps = last - first + 1 - __builtin_popcount(l.digits);
  if (last - first + 1 > swar_digits || gaps > 1) {
    k.digit_loop = true;
    return k;
  }
  k.window = static_cast<std::uint8_t>(last >= swar_digits ? last - (swar_digits - 1) : 0);
  int landed = 0;  // where the window's columns land, the gap taken out
  int last_landed = 0;
  for (int i = 0; i < swar_digits; ++i) {
    const int c = k.window + i;
    const bool is_digit = ((l.digits >> c) & 1) != 0;
    if (!is_digit && c > first && c < last) {
      k.gap = static_cast<std::uint8_t>(i);
      continue;
    }
    if (is_digit) {
      k.window_digits |= std::uint64_t{0xFF} << (8 * i);
      last_landed = landed;
    }
    ++landed;
  }
  k.shift = static_cast<std::uint8_t>(swar_digits - 1 - last_landed);
  return k;
}

inline std::uint64_t load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The value of the eight digits of v, a byte each, the first lowest, with
// pairs, fours and the eight summed by multiplications.
inline std::uint64_t eight_digits(std::uint64_t v) {
  v = (v * 10) + (v >> 8);  // pairs, in every other byte
  return (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
          (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
         32;
}

constexpr double powers_of_ten[max_power + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The mantissa's digits as one number: the plan's window read at once, as
// the first character in memory its lowest byte (as little-endian
// processors read it; big-endian ones swap it first).
inline std::uint64_t mantissa_of(const char* p, const plan& k) {
  if (k.digit_loop) [[unlikely]] {
    std::uint64_t v = 0;
    for (std::uint32_t d = k.digits; d != 0; d &= d - 1)
      v = v * 10 + static_cast<std::uint64_t>(p[__builtin_ctz(d)] - '0');
    return v;
  }
  constexpr std::uint64_t zeros = 0x3030303030303030u;
  std::uint64_t v = load8(p + k.window);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  v = ((v & k.window_digits) | (zeros & ~k.window_digits)) - zeros;  // no byte borrows
  if (k.gap != none) {
    const std::uint64_t before = (std::uint64_t{1} << (8 * k.gap)) - 1;
    v = (v & before) | ((v >> 8) & ~before);
  }
  return eight_digits(v << (8 * k.shift));
}

// Decodes the field at p by its plan into `value`; false where its power of
// ten needs more than one exact operation.
inline bool decode(const char* p, const plan& k, float& value) {
  int exponent = 0;
  if (k.exponent_digit[0] != none) {
    exponent = p[k.exponent_digit[0]] - '0';
    if (k.exponent_digit[1] != none) exponent = exponent * 10 + p[k.exponent_digit[1]] - '0';
    if (k.exponent_sign != none && p[k.exponent_sign] == '-') exponent = -exponent;
  }
  const int power = exponent - k.fraction;
  if (power > max_power || power < -max_power) return false;
  const double m = static_cast<double>(mantissa_of(p, k));
  const float magnitude =
      static_cast<float>(power < 0 ? m / powers_of_ten[-power] : m * powers_of_ten[power]);
  value = k.sign != none && p[k.sign] == '-' ? -magnitude : magnitude;
  return true;
}

// Where each field at p starts when every field ends after its first comma
// or after its columns, as the general decoder ends them.
void follow_commas(const char* p, std::uint32_t* start) {
  start[0] = 0;
  for (int j = 1; j < fields_per_record; ++j) {
    const char* field = p + start[j - 1];
    const void* comma = std::memchr(field, ',', field_width);
    start[j] = start[j - 1] +
               static_cast<std::uint32_t>(
                   comma == nullptr ? field_width : static_cast<const char*>(comma) - field + 1);
  }
}

}  // namespace

void* portable_memory(std::size_t& size) noexcept {
  size = sizeof plans;
  return plans;
}

void decode_record_fields_portable(const char* p, int count, record_fields& out) noexcept {
  static const bool ready = (fill_pair_classes(), true);
  (void)ready;
  out.taken = 0;
  // A comma in a field before the last moves the fields after it.
  out.moved = std::memchr(p, ',', (fields_per_record - 1) * field_width) != nullptr;
  if (out.moved) [[unlikely]]
    follow_commas(p, out.start);
  for (int j = 0; j < count; ++j) {
    const char* field = p + field_start(out, j);
    const std::uint32_t key = key_of(field);
    plan& k = place_of(key);
    if (k.key != key) [[unlikely]]
      k = make_plan(field, key);
    out.consumed[j] = k.consumed;
    if (!k.refused && decode(field, k, out.values[j])) out.taken |= 1u << j;
  }
}

}  // namespace cdmg2csv::kernel_entries
