#include "input/decimal_to_float.h"

#include <charconv>
#include <cstdlib>

namespace cdmg2csv {
namespace {

// Every power of ten a double holds exactly.
constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t max_exact_integer = std::uint64_t{1} << 53;
// Half an ulp above FLT_MAX: doubles from here on round to infinity.
constexpr double float_overflow = 0x1.ffffffp127;

// Correctly rounded through the library, for what one IEEE operation cannot
// do exactly.
[[gnu::noinline]] double to_double_slow(std::uint64_t digits, int power) {
  char text[48];
  char* p = std::to_chars(text, text + 24, digits).ptr;
  *p++ = 'e';
  p = std::to_chars(p, text + sizeof text - 1, power).ptr;
  *p = '\0';
  return std::strtod(text, nullptr);
}

}  // namespace

float decimal_to_float(std::uint64_t digits, int power) noexcept {
  double d;
  // Both operands exact, so one IEEE operation rounds correctly.
  if (digits <= max_exact_integer && power >= -22 && power <= 22) [[likely]]
    d = power < 0 ? static_cast<double>(digits) / exact_powers[-power]
                  : static_cast<double>(digits) * exact_powers[power];
  else
    d = to_double_slow(digits, power);
  return d >= float_overflow ? __builtin_inff() : static_cast<float>(d);
}

}  // namespace cdmg2csv
