#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

// The table's common value, three decimals and fewer than 1000 once
// rounded, laid out from two small tables of columns rather than digit by
// digit: the whole part with its sign, and the point with the decimals.
// render_fixed lays out one value from them, the row kernels four at a time.

namespace cdmg2csv::thousandths_columns {

/// Four columns of a field.
struct column4 {
  char c[4];
};

// The whole part of a value below 1000 and its sign as a field shows them,
// four columns right-aligned: "   0" to " 999" for q, "  -0" to "-999" for
// 1000 + q.
struct whole_table {
  column4 at[2000];
};
constexpr whole_table make_whole_columns() {
  whole_table t{};
  for (int q = 0; q < 2000; ++q) {
    column4& c = t.at[q];
    c = {{' ', ' ', ' ', ' '}};
    int k = 3;
    for (int v = q % 1000; k == 3 || v != 0; v /= 10) c.c[k--] = static_cast<char>('0' + v % 10);
    if (q >= 1000) c.c[k] = '-';
  }
  return t;
}

// The decimal point and three decimals of r thousandths: ".000" to ".999".
struct fraction_table {
  column4 at[1000];
};
constexpr fraction_table make_fraction_columns() {
  fraction_table t{};
  for (int r = 0; r < 1000; ++r)
    t.at[r] = {{'.', static_cast<char>('0' + r / 100), static_cast<char>('0' + r / 10 % 10),
                static_cast<char>('0' + r % 10)}};
  return t;
}

inline constexpr whole_table whole_columns = make_whole_columns();
inline constexpr fraction_table fraction_columns = make_fraction_columns();

/// Scaled to thousandths (exactly, in double precision) and rounded, a
/// value whose magnitude lies below this shows at most three whole digits:
/// the tables cover it.
inline constexpr double table_limit = 999999.5;

/// The integer nearest to x, ties to even, for 0 <= x < 2^32: added to 2^52,
/// x is rounded so by the addition itself, and the integer is the low bits.
inline std::uint32_t nearest_integer(double x) {
  return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(x + 0x1p52));
}

/// A value of n thousandths (n below 10^6) laid out from the tables in a
/// field of `width` columns, at least 7. Negative when a nonzero digit
/// shows, which the caller knows from the value: below -0.5 thousandths.
/// False, with nothing written, when seven columns cannot hold a sign and
/// three digits.
inline bool lay_out_thousandths(std::uint32_t n, bool negative, int width, char* out) {
  const std::uint32_t q = n / 1000;
  const char* whole = whole_columns.at[q + (negative ? 1000 : 0)].c;
  const char* fraction = fraction_columns.at[n - 1000 * q].c;
  if (width >= 8) {
    std::memset(out, ' ', static_cast<std::size_t>(width - 8));
    std::memcpy(out + width - 8, whole, 4);
    std::memcpy(out + width - 4, fraction, 4);
    return true;
  }
  if (whole[0] != ' ') return false;
  std::memcpy(out, whole + 1, 3);
  std::memcpy(out + 3, fraction, 4);
  return true;
}

/// lay_out_thousandths for a value in a field of `width` columns (at least
/// 7) with three decimals, as render_fixed lays it out; false, with nothing
/// written, where the tables do not cover it.
inline bool lay_out_value(float value, int width, char* out) {
  const double scaled = static_cast<double>(value) * 1000.0;  // exact
  return std::fabs(scaled) < table_limit &&                   // false for NaN too
         lay_out_thousandths(nearest_integer(std::fabs(scaled)), scaled < -0.5, width, out);
}

}  // namespace cdmg2csv::thousandths_columns
