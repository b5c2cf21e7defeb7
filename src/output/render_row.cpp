#include "output/render_row.h"

#include <cstdint>
#include <cstring>

#include "constants.h"
#include "output/render_fixed.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cdmg2csv {
namespace {

// Where each of the four fields starts; a comma stands before each but the
// first.
constexpr int offsets[4] = {0, time_width + 1, time_width + 2 + value_width,
                            time_width + 3 + 2 * value_width};
constexpr int widths[4] = {time_width, value_width, value_width, value_width};

#if defined(__SSE2__)
// The four values scaled, rounded and checked together, as render_fixed
// does one at a time; false, having written nothing, unless the tables
// cover all four.
bool render_together(char* out, const float (&values)[4]) {
  using namespace render_detail;
  const __m128 v = _mm_loadu_ps(values);
  const __m128d thousand = _mm_set1_pd(1000.0);
  // Exact: a float times 1000 needs at most 34 significant bits.
  const __m128d scaled[2] = {_mm_mul_pd(_mm_cvtps_pd(v), thousand),
                             _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), thousand)};
  const __m128d sign_bit = _mm_set1_pd(-0.0);
  const __m128d magnitude[2] = {_mm_andnot_pd(sign_bit, scaled[0]),
                                _mm_andnot_pd(sign_bit, scaled[1])};
  const __m128d limit = _mm_set1_pd(table_limit);
  if ((_mm_movemask_pd(_mm_cmplt_pd(magnitude[0], limit)) &
       _mm_movemask_pd(_mm_cmplt_pd(magnitude[1], limit))) != 3)
    return false;
  const __m128d minus_half = _mm_set1_pd(-0.5);
  const int negative = _mm_movemask_pd(_mm_cmplt_pd(scaled[0], minus_half)) |
                       _mm_movemask_pd(_mm_cmplt_pd(scaled[1], minus_half)) << 2;
  // Added to 2^52, each is rounded to an integer, ties to even; the
  // integers are the low halves.
  const __m128d two52 = _mm_set1_pd(0x1p52);
  alignas(16) std::uint32_t n[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(n),
                  _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(_mm_add_pd(magnitude[0], two52)),
                                                  _mm_castpd_ps(_mm_add_pd(magnitude[1], two52)),
                                                  _MM_SHUFFLE(2, 0, 2, 0))));
  // The time first: its field is the one too narrow for a sign and three
  // digits.
  if (!lay_out_thousandths(n[0], negative & 1, widths[0], out)) return false;
  for (int k = 1; k < 4; ++k)
    lay_out_thousandths(n[k], (negative >> k) & 1, widths[k], out + offsets[k]);
  return true;
}
#endif

}  // namespace

void render_row(char* out, float t, float x, float y, float z) noexcept {
  const float values[4] = {t, x, y, z};
#if defined(__SSE2__)
  if (!render_together(out, values))
#endif
    for (int k = 0; k < 4; ++k)
      render_fixed(values[k], widths[k], table_decimals, out + offsets[k]);
  for (int k = 1; k < 4; ++k) out[offsets[k] - 1] = ',';
  std::memcpy(out + offsets[3] + value_width, row_end, sizeof row_end - 1);
}

}  // namespace cdmg2csv
