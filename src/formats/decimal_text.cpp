/*
 * Parses, checks and rewrites decimal numbers held as text, keeping every digit that reaches
 * output exact. is_decimal accepts the Fortran form. normalise_decimal, millis_to_seconds and
 * shift_decimal_point rewrite that text character by character, with no binary value in between.
 * step_of_text and step_of_rate turn a time step into an integer count of 10^-decimals units, and
 * render_scaled and scaled_text write such a count back as text. Only decimal_value yields a
 * double: short plain decimals go through an exact fast path, and anything else goes through
 * from_chars.
 */
#include "formats/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "formats/format_limits.h"
#include "formats/volume_text.h"

namespace cdmg2csv::volumes {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_sign(char c) {
  return c == '-' || c == '+';
}
bool is_exponent(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

std::size_t skip_digits(std::string_view s, std::size_t i) {
  while (i < s.size() && is_digit(s[i])) ++i;
  return i;
}

// The value of a plain decimal (a sign, digits and at most one point) of at
// most 15 digits, false for any other text. Such a decimal is an integer
// below 2^53 over a power of ten up to 10^15, both exact doubles, so the one
// division rounds it to the nearest double, as from_chars does: "-.0003551"
// is -3551 / 10^7. Every field of the archive's volumes seen is one.
bool plain_decimal_value(std::string_view text, double& value) {
  constexpr std::size_t most_digits = 15;
  static constexpr double powers_of_ten[most_digits + 1] = {
      1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && is_sign(text[0])) text.remove_prefix(1);
  if (text.size() > most_digits + 1) return false;  // more digits than a point adds
  std::uint64_t digits_value = 0;
  std::size_t point = text.size();  // none yet
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Casting the difference to unsigned char makes characters below '0' wrap to large values, so
    // the single test digit < 10 recognises a digit.
    const auto digit = static_cast<unsigned char>(text[i] - '0');
    if (digit < 10) {
      digits_value = digits_value * 10 + digit;
    } else if (text[i] != '.' || point != text.size()) {
      // A second point, an exponent letter or any other character sends the caller to the
      // from_chars path.
      return false;
    } else {
      point = i;
    }
  }
  // The point is not a digit, so "", "." and a lone sign count zero digits and fail. "12.50" has 4
  // digits and 2 decimals: 1250 / 100 is 12.5.
  const std::size_t digits = text.size() - (point < text.size() ? 1 : 0);
  if (digits == 0 || digits > most_digits) return false;
  const std::size_t decimals = point < text.size() ? text.size() - point - 1 : 0;
  value = static_cast<double>(digits_value) / powers_of_ten[decimals];
  if (negative) value = -value;
  return true;
}

}  // namespace

// Digits are counted on both sides of the point, so ".5" and "5." pass but "." and "" fail. An
// exponent needs at least one digit after its optional sign, so "1.0D-05" passes and "1E" fails.
// Any trailing text fails, because i must reach the end.
bool is_decimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && is_sign(text[i])) ++i;
  std::size_t digits_start = i;
  i = skip_digits(text, i);
  std::size_t digits = i - digits_start;
  if (i < text.size() && text[i] == '.') {
    std::size_t after = ++i;
    i = skip_digits(text, i);
    digits += i - after;
  }
  if (digits == 0) return false;
  if (i < text.size() && is_exponent(text[i])) {
    ++i;
    if (i < text.size() && is_sign(text[i])) ++i;
    std::size_t exponent_start = i;
    i = skip_digits(text, i);
    if (i == exponent_start) return false;
  }
  return i == text.size();
}

// Does not validate `text`. `out` needs normalised_size(text) bytes, because at most one '0' is
// inserted: "-.5" copies the sign, adds '0', then copies ".5", returning 4.
std::size_t normalise_decimal(std::string_view text, char* out) {
  std::size_t n = 0;
  std::size_t i = 0;
  if (i < text.size() && is_sign(text[i])) out[n++] = text[i++];
  if (i < text.size() && text[i] == '.') out[n++] = '0';
  std::memcpy(out + n, text.data() + i, text.size() - i);
  return n + text.size() - i;
}

// Allocates the upper bound, then shrinks the string to the count actually written.
std::string normalised(std::string_view text) {
  std::string s(normalised_size(text), '\0');
  s.resize(normalise_decimal(text, s.data()));
  return s;
}

double decimal_value(std::string_view text) {
  double plain = 0;
  if (plain_decimal_value(text, plain)) return plain;
  char buffer[64];
  std::size_t n = 0;
  // Exponent forms and decimals longer than 15 digits arrive here. Fortran's D exponent becomes E
  // so that from_chars accepts it: "1.0D-05" is read as "1.0E-05".
  std::size_t i = (!text.empty() && text[0] == '+') ? 1 : 0;  // from_chars takes no plus
  for (; i < text.size() && n < sizeof buffer; ++i) {
    buffer[n++] = (text[i] == 'D' || text[i] == 'd') ? 'E' : text[i];
  }
  double value = 0;
  std::from_chars(buffer, buffer + n, value);
  return value;
}

bool decimal_digits(std::string_view text, std::uint64_t& digits, int& decimals) {
  // A magnitude of 18 digits is below 10^18, which fits a uint64_t. Leading zeros count toward the
  // limit.
  constexpr int most_digits = 18;  // below 2^64 whatever they are
  std::size_t i = (!text.empty() && is_sign(text[0])) ? 1 : 0;
  std::uint64_t value = 0;
  int count = 0;
  int after = -1;  // digits after the point; none before it
  // The sign is skipped, so only the magnitude is returned. Empty text or a lone sign returns true
  // with 0 digits and 0 decimals.
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (is_digit(c)) {
      if (++count > most_digits) return false;
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
      if (after >= 0) ++after;
    } else if (c == '.' && after < 0) {
      after = 0;
    } else {
      return false;
    }
  }
  digits = value;
  decimals = after < 0 ? 0 : after;
  return true;
}

int decimals_of(std::string_view text) {
  std::size_t point = text.find('.');
  if (point == std::string_view::npos) return 0;
  // Counts only the digits right after the point, so "1.50E+02" has 2.
  return static_cast<int>(skip_digits(text, point + 1) - point - 1);
}

bool step_of_text(std::string_view text, long long& scaled, int& decimals) {
  // Signs and exponents are rejected outright, so "+0.02" is no step.
  if (!is_decimal(text) || text.find_first_of("EeDd+-") != std::string_view::npos) return false;
  std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  // After stripping, "0.020" leaves an empty whole and fraction "02": 2 units of 10^-2. The digit
  // limit keeps the value within a long long.
  if (fraction.size() > static_cast<std::size_t>(max_step_decimals)) return false;
  // The table then checks the times against the number of rows.
  if (whole.size() + fraction.size() > max_step_digits) return false;
  long long value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  for (char c : fraction) value = value * 10 + (c - '0');
  // All zeros, such as "0.000", leave 0 and are rejected.
  if (value <= 0) return false;
  scaled = value;
  decimals = static_cast<int>(fraction.size());
  return true;
}

std::string millis_to_seconds(std::string_view text) {
  if (!is_decimal(text) || text.find_first_of("EeDd+-") != std::string_view::npos) return {};
  constexpr std::size_t places = 3;
  const std::size_t point = text.find('.');
  std::string whole(text.substr(0, point));
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  // Padding the whole part to at least four digits leaves one digit before the point. "5.000000"
  // becomes "0005", split after 1: "0.005000000". "1234.5" gives "1.2345", and "20" gives "0.020".
  if (whole.size() <= places) whole.insert(0, places + 1 - whole.size(), '0');
  const std::size_t split = whole.size() - places;
  return join({std::string_view(whole).substr(0, split), ".", std::string_view(whole).substr(split),
               fraction});
}

bool step_of_rate(long long rate, long long& scaled, int& decimals) {
  if (rate <= 0) return false;
  long long unit = 1;  // 10^decimals
  // Finds the smallest power of ten up to 10^9 that the rate divides. For 200, the powers 1, 10
  // and 100 fail and 1000 succeeds: 5 units of 10^-3. A rate of 3 divides no power of ten, so it
  // fails.
  for (int d = 0; d <= max_step_decimals; ++d, unit *= 10) {
    if (unit % rate == 0) {
      scaled = unit / rate;
      decimals = d;
      return true;
    }
  }
  return false;
}

std::size_t render_scaled(std::uint64_t scaled, int decimals, char* out) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, scaled);
  (void)ec;  // 24 bytes hold every 64-bit value
  auto count = static_cast<std::size_t>(end - digits);
  auto places = static_cast<std::size_t>(decimals);
  std::size_t n = 0;
  // Digits that do not reach past the point are padded after "0.": 5 with 3 decimals gives "0." +
  // "00" + "5" = "0.005".
  if (count <= places) {
    out[n++] = '0';
    out[n++] = '.';
    for (std::size_t k = count; k < places; ++k) out[n++] = '0';
    std::memcpy(out + n, digits, count);
    return n + count;
  }
  // Otherwise the point goes count - places digits from the left: 12345 with 2 decimals gives
  // "123.45". With 0 decimals, no point is written.
  std::memcpy(out, digits, count - places);
  n = count - places;
  if (places > 0) {
    out[n++] = '.';
    std::memcpy(out + n, digits + count - places, places);
    n += places;
  }
  return n;
}

std::string scaled_text(std::uint64_t scaled, int decimals) {
  std::string s(24 + static_cast<std::size_t>(decimals), '\0');
  s.resize(render_scaled(scaled, decimals, s.data()));
  return s;
}

std::string shift_decimal_point(std::string_view text, int places) {
  if (text.find_first_of("EeDd") != std::string_view::npos) {
    return join({text, "E+", std::to_string(places)});
  }
  std::string_view sign;
  if (!text.empty() && is_sign(text[0])) {
    sign = text.substr(0, 1);
    text.remove_prefix(1);
  }
  std::size_t point = text.find('.');
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  // Fraction digits move into the whole part, and zeros fill in where the fraction is shorter than
  // `places`. "-0.055", 1 gives whole "00" and fraction "55", hence "-0.55". "2.5", 3 gives
  // "2500".
  auto moved = std::min(static_cast<std::size_t>(places), fraction.size());
  std::string whole(text.substr(0, point));
  whole.append(fraction.substr(0, moved));
  whole.append(static_cast<std::size_t>(places) - moved, '0');
  fraction.remove_prefix(moved);
  // Leading zeros are stripped, and "0" stands in when none remain.
  std::size_t lead = whole.find_first_not_of('0');
  std::string_view digits = lead == std::string::npos ? "0" : std::string_view(whole).substr(lead);
  return join({sign, digits, fraction.empty() ? "" : ".", fraction});
}

}  // namespace cdmg2csv::volumes
