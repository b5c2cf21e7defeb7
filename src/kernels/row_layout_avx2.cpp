// The row kernel for processors with AVX2, compiled for AVX2 alone (see
// record_fields_avx2.cpp for what that asks of this file). A row is laid
// out from two vectors of four 4-byte columns, one column per field: the
// whole part with its sign and the point with three decimals, from
// thousandths_columns. Each row byte is a byte of one of them, or a fixed
// comma, blank or line end: three 16-byte pieces, the last overlapping the
// second, each two byte shuffles.
#include <immintrin.h>

#include <cstdint>

#include "kernels/kernel_entries.h"
#include "kernels/thousandths_columns.h"

namespace cdmg2csv::kernel_entries {
namespace {

using namespace thousandths_columns;

// Where each of the four fields starts; a comma stands before each but the
// first.
constexpr int offsets[4] = {0, time_width + 1, time_width + 2 + value_width,
                            time_width + 3 + 2 * value_width};
constexpr int widths[4] = {time_width, value_width, value_width, value_width};

struct row_piece {
  std::int8_t whole[16];
  std::int8_t fraction[16];
  std::int8_t fixed[16];
};

constexpr int piece_starts[3] = {0, 16, row_length - 16};

constexpr row_piece make_piece(int start) {
  row_piece p{};
  for (int i = 0; i < 16; ++i) {
    const int at = start + i;
    p.whole[i] = p.fraction[i] = -128;  // a shuffle index that gives zero
    int k = 3;
    while (k > 0 && at < offsets[k]) --k;
    const int from_end = offsets[k] + widths[k] - at;  // 1 for a field's last column
    if (from_end <= 0) {
      // The comma after a field, or the line end after the last.
      p.fixed[i] = k < 3 ? ',' : row_end[at - offsets[3] - value_width];
    } else if (from_end <= 4) {
      p.fraction[i] = static_cast<std::int8_t>(4 * k + 4 - from_end);
    } else if (from_end <= 8) {
      p.whole[i] = static_cast<std::int8_t>(4 * k + 8 - from_end);
    } else {
      p.fixed[i] = ' ';
    }
  }
  return p;
}

constexpr row_piece pieces[3] = {make_piece(piece_starts[0]), make_piece(piece_starts[1]),
                                 make_piece(piece_starts[2])};

static_assert(row_length > 32 && row_length <= 48, "three pieces of 16 bytes cover the row");
static_assert(time_width == 7 && value_width >= 8,
              "whole columns cover the value fields; the time field drops their first column");

inline __m128i load(const std::int8_t (&b)[16]) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
}

// Doubles the row's arithmetic uses. They are written when the kernels are
// chosen, where the compiler cannot see the values, so that instructions
// take them from memory as operands instead of building each one anew on
// every row.
struct row_constants {
  alignas(32) double thousand[4], sign[4], limit[4], two52[4], thousandth[4], nudge[4],
      minus_half[4];
};
row_constants constants;

inline __m256d four(const double (&d)[4]) {
  return _mm256_load_pd(d);
}

// A row's columns: the whole parts with their signs and the fractions of
// its four fields, four bytes each.
struct row_columns {
  __m128i whole, fraction;
};

// The four values scaled, rounded and checked together, as render_fixed
// does one at a time; false unless the tables cover all four. The time's
// field, too narrow for a sign and three digits, fits: times are below 999.
inline bool columns_of(const float (&values)[4], row_columns& columns) {
  const row_constants& c = constants;
  // Exact: a float times 1000 needs at most 34 significant bits.
  const __m256d scaled = _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(values)), four(c.thousand));
  const __m256d magnitude = _mm256_andnot_pd(four(c.sign), scaled);
  if (_mm256_movemask_pd(_mm256_cmp_pd(magnitude, four(c.limit), _CMP_LT_OQ)) != 15) return false;
  // Added to 2^52, each is rounded to an integer n, ties to even; less 2^52
  // again, n exactly.
  const __m256d n = _mm256_sub_pd(_mm256_add_pd(magnitude, four(c.two52)), four(c.two52));
  // n / 1000 for n below 10^6: n * 0.001 is within 10^-9 of it, so that the
  // small addition keeps a whole quotient from falling short. The rest and
  // the table places are exact in doubles.
  const __m256d whole =
      _mm256_round_pd(_mm256_add_pd(_mm256_mul_pd(n, four(c.thousandth)), four(c.nudge)),
                      _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m256d fraction = _mm256_sub_pd(n, _mm256_mul_pd(whole, four(c.thousand)));
  // Negative ones, with a digit showing, take the table's second thousand.
  const __m256d whole_at = _mm256_add_pd(
      whole,
      _mm256_and_pd(_mm256_cmp_pd(scaled, four(c.minus_half), _CMP_LT_OQ), four(c.thousand)));
  columns.whole = _mm_i32gather_epi32(reinterpret_cast<const int*>(whole_columns.at),
                                      _mm256_cvttpd_epi32(whole_at), 4);
  columns.fraction = _mm_i32gather_epi32(reinterpret_cast<const int*>(fraction_columns.at),
                                         _mm256_cvttpd_epi32(fraction), 4);
  return true;
}

inline void lay_out(char* out, const row_columns& c) {
  for (int k = 0; k < 3; ++k) {
    const row_piece& p = pieces[k];
    const __m128i piece = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(c.whole, load(p.whole)),
                                                    _mm_shuffle_epi8(c.fraction, load(p.fraction))),
                                       load(p.fixed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + piece_starts[k]), piece);
  }
}

// Two rows, one after the other, each piece of both from one shuffle.
inline void lay_out_two(char* out, const row_columns& a, const row_columns& b) {
  const __m256i whole = _mm256_set_m128i(b.whole, a.whole);
  const __m256i fraction = _mm256_set_m128i(b.fraction, a.fraction);
  for (int k = 0; k < 3; ++k) {
    const row_piece& p = pieces[k];
    const __m256i pieces_of_both = _mm256_or_si256(
        _mm256_or_si256(
            _mm256_shuffle_epi8(whole, _mm256_broadcastsi128_si256(load(p.whole))),
            _mm256_shuffle_epi8(fraction, _mm256_broadcastsi128_si256(load(p.fraction)))),
        _mm256_broadcastsi128_si256(load(p.fixed)));
    _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(out + row_length + piece_starts[k]),
                         reinterpret_cast<__m128i*>(out + piece_starts[k]), pieces_of_both);
  }
}

// The time and the samples of row i.
struct row_values {
  float v[4];
};
inline row_values values_of(int i, float time_step, const float* x, const float* y,
                            const float* z) {
  return {{static_cast<float>(i) * time_step, x[i], y[i], z[i]}};
}

}  // namespace

void start_row_layout_avx2() noexcept {
  for (int i = 0; i < 4; ++i) {
    constants.thousand[i] = 1000.0;
    constants.sign[i] = -0.0;
    constants.limit[i] = table_limit;
    constants.two52[i] = 0x1p52;
    constants.thousandth[i] = 0.001;
    constants.nudge[i] = 1e-7;
    constants.minus_half[i] = -0.5;
  }
}

// Two rows at a time, as a rule.
int lay_out_rows_avx2(char* out, int first, int count, float time_step, const float* x,
                      const float* y, const float* z) noexcept {
  const int end = first + count;
  int i = first;
  for (; i + 1 < end; i += 2, out += 2 * row_length) {
    row_columns a, b;
    const bool covered = columns_of(values_of(i, time_step, x, y, z).v, a);
    if (covered && columns_of(values_of(i + 1, time_step, x, y, z).v, b)) [[likely]] {
      lay_out_two(out, a, b);
      continue;
    }
    if (!covered) return i - first;
    lay_out(out, a);
    return i + 1 - first;
  }
  if (i < end) {
    row_columns a;
    if (!columns_of(values_of(i, time_step, x, y, z).v, a)) return i - first;
    lay_out(out, a);
  }
  return count;
}

}  // namespace cdmg2csv::kernel_entries
