#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Decimal numbers kept as the text the file wrote. The pure core of the
// readers and the writer: none of these throws, and only the functions that
// return a std::string allocate. Numbers are never passed through a binary
// float on their way to a table; `decimal_value` is for comparisons only.
//
// A decimal is: an optional sign, digits with at most one point and at least
// one digit, and an optional exponent (E or D, either case, an optional sign
// and digits), as Fortran writes them: "-.000010", "5.0000000", "1.0D-05".

namespace cdmg2csv::volumes {

/// Whether `text` (already trimmed of blanks) is one decimal, nothing else.
bool is_decimal(std::string_view text);

/// The most bytes `normalise_decimal` writes for `text`.
inline std::size_t normalised_size(std::string_view text) {
  return text.size() + 1;
}

/// Writes `text` (a decimal) to `out` with a zero before a leading point
/// ("-.5" is "-0.5", ".5" is "0.5"), otherwise as written; the count written.
std::size_t normalise_decimal(std::string_view text, char* out);
std::string normalised(std::string_view text);

/// The decimal's value, nearest double: for comparing peaks, never for output.
double decimal_value(std::string_view text);

/// A plain decimal's magnitude as its digits and their decimals ("-.0791"
/// is 791 and 4), exactly: false for an exponent form or more than 18 digits.
bool decimal_digits(std::string_view text, std::uint64_t& digits, int& decimals);

/// Digits after the point, exponent aside ("30.590" has 3).
int decimals_of(std::string_view text);

/// A step as an exact decimal: `scaled` units of 10^-decimals seconds, with
/// no more decimals than it needs ("0.020" is 2 units of 0.01). False when
/// the text is no plain decimal, is not above zero, needs more than
/// max_step_decimals or more than max_step_digits in all.
bool step_of_text(std::string_view text, long long& scaled, int& decimals);

/// A plain decimal of milliseconds as seconds, exactly ("5.000000" is
/// "0.005000000"); empty where `text` is no plain decimal without a sign.
std::string millis_to_seconds(std::string_view text);

/// The step of a sample rate, 1/rate s, when that is an exact decimal of at
/// most max_step_decimals places (200/s is 0.005). False otherwise.
bool step_of_rate(long long rate, long long& scaled, int& decimals);

/// `scaled` × 10^-decimals as text ("5", 3 is "0.005"). Writes at most 21 +
/// decimals bytes; the count written.
std::size_t render_scaled(std::uint64_t scaled, int decimals, char* out);
std::string scaled_text(std::uint64_t scaled, int decimals);

/// A normalised decimal times 10^places, exactly, as text ("-0.055", 1 is
/// "-0.55"): a peak stated in g against data in g/10.
std::string shift_decimal_point(std::string_view text, int places);

}  // namespace cdmg2csv::volumes
