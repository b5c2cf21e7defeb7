#include "volumes/summarise_channel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "formats/decimal_text.h"
#include "volumes/volume_outputs.h"

namespace cdmg2csv::volumes {
namespace {

// A sample's magnitude: exact digits for the plain decimals the volumes
// write, so that the common comparison is one of whole numbers; a double
// for the rest.
struct magnitude {
  std::uint64_t digits = 0;
  int decimals = 0;
  bool exact = false;
  double value = -1;
};

// An exponent form's digits and decimals, exactly: "1.5057E+0" is 15057
// and 4, "-.8075668E-03" 8075668 and 10. False where they do not fit.
bool exponent_digits(std::string_view text, std::uint64_t& digits, int& decimals) {
  const std::size_t mark = text.find_first_of("EeDd");
  if (mark == std::string_view::npos) return false;
  std::string_view power = text.substr(mark + 1);
  if (!power.empty() && power.front() == '+') power.remove_prefix(1);
  constexpr int most_power = 30;
  int exponent = 0;
  auto [end, ec] = std::from_chars(power.data(), power.data() + power.size(), exponent);
  if (ec != std::errc{} || end != power.data() + power.size() || exponent > most_power ||
      exponent < -most_power || !decimal_digits(text.substr(0, mark), digits, decimals))
    return false;
  for (decimals -= exponent; decimals < 0; ++decimals) {
    if (digits > std::numeric_limits<std::uint64_t>::max() / 10) return false;
    digits *= 10;
  }
  return true;
}

magnitude magnitude_of(std::string_view text) {
  magnitude m;
  m.exact =
      decimal_digits(text, m.digits, m.decimals) || exponent_digits(text, m.digits, m.decimals);
  if (!m.exact) m.value = std::fabs(decimal_value(text));
  return m;
}

double as_double(const magnitude& m) {
  return m.exact ? static_cast<double>(m.digits) * std::pow(10.0, -m.decimals) : m.value;
}

// `m`'s digits with `decimals` decimals, where they fit 64 bits.
bool scaled_to(const magnitude& m, int decimals, std::uint64_t& digits) {
  digits = m.digits;
  for (int d = m.decimals; d < decimals; ++d) {
    if (digits > std::numeric_limits<std::uint64_t>::max() / 10) return false;
    digits *= 10;
  }
  return true;
}

// Below zero, zero or above as a is smaller, equal or larger than b: as
// whole numbers of the finer decimals where both fit, exactly, so that no
// system's rounding makes 12.5 and 12.50 differ.
int compare(const magnitude& a, const magnitude& b) {
  const int decimals = std::max(a.decimals, b.decimals);
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  if (a.exact && b.exact && scaled_to(a, decimals, x) && scaled_to(b, decimals, y)) {
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const double u = as_double(a);
  const double v = as_double(b);
  return u < v ? -1 : (u > v ? 1 : 0);
}

struct found_peak {
  std::size_t first = 0;
  magnitude largest;
  std::vector<std::size_t> ties;  // every sample of the largest magnitude
};

found_peak largest_magnitude(const data_series& s) {
  found_peak p;
  for (std::size_t k = 0; k < s.fields.size(); ++k) {
    magnitude m = magnitude_of(s.fields[k]);
    int order = compare(m, p.largest);
    if (order > 0) {
      p.first = k;
      p.largest = m;
      p.ties.clear();
      p.ties.push_back(k);
    } else if (order == 0) {
      p.ties.push_back(k);
    }
  }
  return p;
}

double half_unit(std::string_view text) {
  return 0.5 * std::pow(10.0, -decimals_of(text));
}

// The step from sample `k` to its neighbours: dt, or for the file's own
// times the larger of the gaps on either side.
double step_at(const channel& c, std::size_t k) {
  if (c.times.empty()) return c.dt;
  double step = 0;
  const double here = decimal_value(c.times[k]);
  if (k > 0) step = std::max(step, here - decimal_value(c.times[k - 1]));
  if (k + 1 < c.times.size()) step = std::max(step, decimal_value(c.times[k + 1]) - here);
  return step;
}

bool peak_agrees(const channel& c, const data_series& s, const std::string& stated,
                 const found_peak& p) {
  const double value = decimal_value(stated);
  // A whisker more, so that a difference of exactly the tolerance, which
  // binary fractions may make a bit larger, agrees.
  constexpr double rounding = 1e-9;
  const double tolerance =
      (half_unit(stated) + peak_relative_tolerance * std::fabs(value)) * (1 + rounding);
  for (std::size_t k : p.ties) {
    const double found = decimal_value(s.fields[k]);
    const bool same_value = std::fabs(found - value) <= tolerance ||
                            (s.peak.magnitude && std::fabs(std::fabs(found) - value) <= tolerance);
    const bool same_time =
        s.peak.time.empty() ||
        std::fabs(decimal_value(sample_time(c, k)) - decimal_value(s.peak.time)) <=
            (half_unit(s.peak.time) + step_at(c, k)) * (1 + rounding);
    if (same_value && same_time) return true;
  }
  return false;
}

void add_check(std::string& check, const std::string& text) {
  check += check.empty() ? "" : "; ";
  check += text;
}

void check_series(const channel& c, const data_series& s, const found_peak& p, std::string& check) {
  std::string kind(series_name(s));
  long long found = static_cast<long long>(s.fields.size());
  for (long long stated : {c.stated_points, s.stated_points}) {
    if (stated >= 0 && stated != found) {
      add_check(check, kind + ": stated " + std::to_string(stated) + " points, found " +
                           std::to_string(found));
      break;
    }
  }
  if (s.peak.value.empty() || s.fields.empty()) return;
  const std::string& stated = s.peak.data_value;
  if (peak_agrees(c, s, stated, p)) return;
  std::string text = kind + ": stated peak " + stated;
  if (!s.peak.time.empty()) text += " at " + s.peak.time + " s";
  text += ", found " + normalised(s.fields[p.first]) + " at " + sample_time(c, p.first) + " s";
  add_check(check, text);
}

}  // namespace

std::string sample_time(const channel& c, std::size_t k) {
  if (!c.times.empty()) return k < c.times.size() ? normalised(c.times[k]) : std::string{};
  return scaled_text(static_cast<std::uint64_t>(c.dt_scaled) * k, c.dt_decimals);
}

channel_summary summarise_channel(const volume& v, const channel& c) {
  channel_summary row;
  row.channel = c.number;
  row.station_channel = c.station_channel;
  row.orientation = c.orientation;
  row.station = v.station_number;
  row.dt = c.dt_text;
  std::string_view last;
  for (const data_series& s : c.series) {
    if (s.damping.empty() || s.damping == last) continue;
    row.dampings += row.dampings.empty() ? "" : " ";
    row.dampings += s.damping;
    last = s.damping;
  }
  if (c.values_after > 0 && !c.series.empty())
    add_check(row.check, std::string(series_name(c.series.front())) + ": " +
                             std::to_string(c.values_after) + " values after the stated " +
                             std::to_string(c.series.front().stated_points) + " not converted");
  found_peak acceleration;
  for (const data_series& s : c.series) {
    found_peak p = largest_magnitude(s);
    check_series(c, s, p, row.check);
    if (&s == &c.series.front()) acceleration = p;
  }
  if (c.series.empty()) return row;
  const data_series& a = c.series.front();
  row.points = static_cast<long long>(a.fields.size());
  row.units = a.units;
  // A spectrum's largest value is no peak of the record.
  if (!a.fields.empty() && !c.spectra) {
    const found_peak& p = acceleration;
    row.peak = normalised(a.fields[p.first]);
    row.time_of_peak = sample_time(c, p.first);
  }
  row.stated_peak = a.peak.data_value;
  row.stated_time = a.peak.time;
  return row;
}

}  // namespace cdmg2csv::volumes
