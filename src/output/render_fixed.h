#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace cdmg2csv {

namespace render_detail {

using column4 = std::array<char, 4>;

// The whole part of a value below 1000 and its sign as a field shows them,
// four columns right-aligned: "   0" to " 999" for q, "  -0" to "-999" for
// 1000 + q.
constexpr std::array<column4, 2000> make_whole_columns() {
  std::array<column4, 2000> t{};
  for (int q = 0; q < 2000; ++q) {
    column4& c = t[static_cast<std::size_t>(q)];
    c = {' ', ' ', ' ', ' '};
    int k = 3;
    for (int v = q % 1000; k == 3 || v != 0; v /= 10)
      c[static_cast<std::size_t>(k--)] = static_cast<char>('0' + v % 10);
    if (q >= 1000) c[static_cast<std::size_t>(k)] = '-';
  }
  return t;
}

// The decimal point and three decimals of r thousandths: ".000" to ".999".
constexpr std::array<column4, 1000> make_fraction_columns() {
  std::array<column4, 1000> t{};
  for (int r = 0; r < 1000; ++r)
    t[static_cast<std::size_t>(r)] = {'.', static_cast<char>('0' + r / 100),
                                      static_cast<char>('0' + r / 10 % 10),
                                      static_cast<char>('0' + r % 10)};
  return t;
}

inline constexpr std::array<column4, 2000> whole_columns = make_whole_columns();
inline constexpr std::array<column4, 1000> fraction_columns = make_fraction_columns();

/// render_fixed for every value the tables do not cover.
void render_rare(float value, int width, int decimals, char* out) noexcept;

// Scaled to thousandths (exactly, in double precision) and rounded, a value
// whose magnitude lies below this shows at most three whole digits: the
// tables cover it.
inline constexpr double table_limit = 999999.5;

// The integer nearest to x, ties to even, for 0 <= x < 2^32: added to 2^52,
// x is rounded so by the addition itself, and the integer is the low bits.
inline std::uint32_t nearest_integer(double x) {
  return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x + 0x1p52));
}

// A value of n thousandths (n below 10^6) laid out from the tables in a
// field of `width` columns, at least 7. Negative when a nonzero digit shows,
// which the caller knows from the value: below -0.5 thousandths. False,
// with nothing written, when seven columns cannot hold a sign and three
// digits.
inline bool lay_out_thousandths(std::uint32_t n, bool negative, int width, char* out) {
  const std::uint32_t q = n / 1000;
  const char* whole = whole_columns[q + (negative ? 1000 : 0)].data();
  const char* fraction = fraction_columns[n - 1000 * q].data();
  if (width >= 8) {
    for (int k = 0; k < width - 8; ++k) out[k] = ' ';
    std::memcpy(out + width - 8, whole, 4);
    std::memcpy(out + width - 4, fraction, 4);
    return true;
  }
  if (whole[0] != ' ') return false;
  std::memcpy(out, whole + 1, 3);
  std::memcpy(out + 3, fraction, 4);
  return true;
}

}  // namespace render_detail

/// Writes `value` into exactly `width` characters of `out`, right-aligned with
/// `decimals` decimals: the text "%#.*f" gives for the value as a double,
/// with a minus sign only if a nonzero digit shows, and `width` asterisks
/// when it does not fit. Exact halfway cases round to even, as that
/// conversion does. No terminating NUL. `width` at most 40, `decimals` at
/// most 9.
inline void render_fixed(float value, int width, int decimals, char* out) noexcept {
  using namespace render_detail;
  // The table's three decimals and fewer than 1000 once rounded, by far the
  // most common: two small tables give the digits.
  if (decimals == 3 && width >= 7) {
    const double scaled = static_cast<double>(value) * 1000.0;  // exact
    if (std::fabs(scaled) < table_limit &&                      // false for NaN too
        lay_out_thousandths(nearest_integer(std::fabs(scaled)), scaled < -0.5, width, out))
      return;
  }
  render_rare(value, width, decimals, out);
}

}  // namespace cdmg2csv
