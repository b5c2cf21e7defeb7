#include "output/render_row.h"

#include <cstdint>
#include <cstring>

#include "constants.h"
#include "output/render_fixed.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace cdmg2csv {
namespace {

// Where each of the four fields starts; a comma stands before each but the
// first.
constexpr int offsets[4] = {0, time_width + 1, time_width + 2 + value_width,
                            time_width + 3 + 2 * value_width};
constexpr int widths[4] = {time_width, value_width, value_width, value_width};

void render_one_by_one(char* out, const float (&values)[4]) {
  for (int k = 0; k < 4; ++k) render_fixed(values[k], widths[k], table_decimals, out + offsets[k]);
  for (int k = 1; k < 4; ++k) out[offsets[k] - 1] = ',';
  std::memcpy(out + offsets[3] + value_width, row_end, sizeof row_end - 1);
}

#if defined(__x86_64__)

// The row is laid out from two vectors of four 4-byte columns, one column
// per field: the whole part with its sign (render_detail::whole_columns) and
// the point with three decimals (render_detail::fraction_columns). Each row
// byte is a byte of one of them, or a fixed comma, blank or line end: three
// 16-byte pieces, the last overlapping the second, each two byte shuffles.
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

[[gnu::target("avx2")]] __m128i load(const std::int8_t (&b)[16]) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
}

// The four values scaled, rounded and checked together, as render_fixed
// does one at a time; false, having written nothing, unless the tables
// cover all four.
[[gnu::target("avx2")]] inline bool render_together(char* out, const float (&values)[4]) {
  using namespace render_detail;
  // Exact: a float times 1000 needs at most 34 significant bits.
  const __m256d scaled =
      _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(values)), _mm256_set1_pd(1000.0));
  const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), scaled);
  if (_mm256_movemask_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(table_limit), _CMP_LT_OQ)) != 15)
    return false;
  // Added to 2^52, each is rounded to an integer n, ties to even: n is the
  // low half, and the sum less 2^52 is n exactly.
  const __m256d two52 = _mm256_set1_pd(0x1p52);
  const __m256d biased = _mm256_add_pd(magnitude, two52);
  // n / 1000 for n below 10^6: n * 0.001 is within 10^-9 of it, so that the
  // small addition keeps a whole quotient from falling short.
  const __m128i whole = _mm256_cvttpd_epi32(_mm256_add_pd(
      _mm256_mul_pd(_mm256_sub_pd(biased, two52), _mm256_set1_pd(0.001)), _mm256_set1_pd(1e-7)));
  const __m256i low_halves = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  const __m128i n =
      _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(biased), low_halves));
  const __m128i negative = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
      _mm256_castpd_si256(_mm256_cmp_pd(scaled, _mm256_set1_pd(-0.5), _CMP_LT_OQ)), low_halves));
  const __m128i thousand = _mm_set1_epi32(1000);
  const __m128i fraction = _mm_sub_epi32(n, _mm_mullo_epi32(whole, thousand));
  const __m128i whole_at = _mm_add_epi32(whole, _mm_and_si128(negative, thousand));

  const __m128i w =
      _mm_i32gather_epi32(reinterpret_cast<const int*>(whole_columns.data()), whole_at, 4);
  // The time's field is the one too narrow for a sign and three digits.
  if (static_cast<char>(_mm_cvtsi128_si32(w)) != ' ') return false;
  const __m128i f =
      _mm_i32gather_epi32(reinterpret_cast<const int*>(fraction_columns.data()), fraction, 4);
  for (int k = 0; k < 3; ++k) {
    const row_piece& p = pieces[k];
    const __m128i piece = _mm_or_si128(
        _mm_or_si128(_mm_shuffle_epi8(w, load(p.whole)), _mm_shuffle_epi8(f, load(p.fraction))),
        load(p.fixed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + piece_starts[k]), piece);
  }
  return true;
}

// Set before main: the processor's features are read first.
const bool four_together = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

#endif

}  // namespace

void render_row(char* out, float t, float x, float y, float z) noexcept {
  const float values[4] = {t, x, y, z};
#if defined(__x86_64__)
  if (four_together && render_together(out, values)) return;
#endif
  render_one_by_one(out, values);
}

#if defined(__x86_64__)
namespace {
[[gnu::target("avx2")]] void render_rows_together(char* out, int first, int count, float time_step,
                                                  const float* x, const float* y,
                                                  const float* z) noexcept {
  for (int i = first; i < first + count; ++i, out += row_length) {
    const float values[4] = {static_cast<float>(i) * time_step, x[i], y[i], z[i]};
    if (!render_together(out, values)) render_one_by_one(out, values);
  }
}
}  // namespace
#endif

void render_rows(char* out, int first, int count, float time_step, const float* x, const float* y,
                 const float* z) noexcept {
#if defined(__x86_64__)
  if (four_together) return render_rows_together(out, first, count, time_step, x, y, z);
#endif
  for (int i = first; i < first + count; ++i, out += row_length)
    render_row(out, static_cast<float>(i) * time_step, x[i], y[i], z[i]);
}

}  // namespace cdmg2csv
