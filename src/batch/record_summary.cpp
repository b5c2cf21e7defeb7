/*
 * Builds a record's catalog summary from its three components' first lines and the samples held in
 * a component_store. The station comes from the x component's header. A rate check against the
 * table's assumed rate and a points check come from all the headers. Each column's peak is found
 * with its time. Every number is rendered as the table renders it, so the catalog agrees with the
 * table's text, and header reading opens only regular files and stops after the lines it needs.
 */
#include "batch/record_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "constants.h"
#include "io/system.h"
#include "output/render_fixed.h"
#include "text_case.h"

namespace cdmg2csv::batch {
namespace {

// Of a header line, what is looked at for a stated rate.
constexpr std::size_t header_line_reach = 1024;
// The rate the table assumes: dt, a float near 0.005, rounded to the whole
// samples a second it stands for.
const double assumed_rate = std::round(1.0 / static_cast<double>(dt));

// Strips blanks at both ends; an empty or all-blank string gives empty.
std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// A field as the table shows it, without its blanks.
std::string shown(float value, int width) {
  // The buffer is value_width long, so width must not exceed it; the first width characters
  // rendered are then trimmed.
  char field[value_width];
  render_fixed(value, width, table_decimals, field);
  return trimmed(std::string_view(field, static_cast<std::size_t>(width)));
}

// Drops a leading minus so that -0.5 and 0.5 compare as one magnitude.
std::string magnitude_shown(float value) {
  const std::string s = shown(value, value_width);
  return s.starts_with('-') ? s.substr(1) : s;
}

bool matches_at(std::string_view line, std::size_t at, std::string_view word) {
  // Callers keep at below line.size(), so the subtraction cannot wrap. Each character of line
  // passes through folded before the comparison, so word must be given as folded yields it.
  if (line.size() - at < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (folded(line[at + k]) != word[k]) return false;
  return true;
}

// The first `count` lines of a regular file, each cut to `reach` bytes,
// without their line ends.
std::vector<std::string> first_lines(const std::string& name, int count, std::size_t reach) {
  std::vector<std::string> lines;
  sys::file_info info;
  // Only a regular file is opened; any other kind, or a failed look-up or open, gives no lines.
  if (sys::look_up(name, info) != 0 || info.kind != sys::file_kind::regular) return lines;
  const int fd = sys::open(name, sys::open_mode::read);
  if (fd < 0) return lines;
  std::string line;
  // ended tells whether the last byte read closed a line, so an empty file gives no lines and a
  // final unended line is still kept.
  bool ended = true;
  char chunk[4096];
  for (long n;
       static_cast<int>(lines.size()) < count && (n = sys::read(fd, chunk, sizeof chunk)) > 0;) {
    for (long k = 0; k < n && static_cast<int>(lines.size()) < count; ++k) {
      ended = false;
      if (chunk[k] == '\n') {
        // Bytes past reach are dropped, but the line still ends at its LF; a CR just before the LF
        // is removed if it was kept.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
        ended = true;
      } else if (line.size() < reach) {
        line += chunk[k];
      }
    }
  }
  // A last line without an LF counts, unless count lines were already gathered.
  if (!ended && static_cast<int>(lines.size()) < count) lines.push_back(line);
  (void)sys::close(fd);
  return lines;
}

// The station a component's first header lines show: the sixth, trimmed as
// the console shows it; empty if there is none.
std::string station_in(const std::vector<std::string>& lines) {
  // Fewer lines than needed, including a component missing or not regular, give an empty station.
  if (lines.size() <= header_lines_before_shown) return {};
  return trimmed(std::string_view(lines[header_lines_before_shown]).substr(0, text_field_width));
}

}  // namespace

// An nt below 1 gives an empty peak. The strict greater-than keeps the first of equal magnitudes.
// The search back then looks for a still earlier row that renders to the same magnitude. The
// signed value and its row's time, first times dt, are returned.
column_peak peak_of(const float* samples, int nt) {
  if (nt < 1) return {};
  int top = 0;
  for (int k = 1; k < nt; ++k)
    if (std::fabs(samples[k]) > std::fabs(samples[top])) top = k;
  // An earlier sample may show the same magnitude, rounded: the first row
  // that shows it counts. Only samples within a few thousandths can.
  const std::string peak = magnitude_shown(samples[top]);
  // Only samples within 0.002 below the top can render to its magnitude, and from 999999 up the
  // threshold stays at 999999. Where the table shows three decimals, 0.1231 at row 4 and -0.1234
  // at row 9 both show 0.123, so row 4 wins: 0.123 and its time are returned.
  const float near =
      std::fabs(samples[top]) >= 999999.0f ? 999999.0f : std::fabs(samples[top]) - 0.002f;
  int first = top;
  for (int k = 0; k < top; ++k) {
    if (std::fabs(samples[k]) >= near && magnitude_shown(samples[k]) == peak) {
      first = k;
      break;
    }
  }
  return {shown(samples[first], value_width), shown(static_cast<float>(first) * dt, time_width)};
}

// Looks for "no. of points", compared through folded, then optional blanks, "=", optional blanks
// and a non-negative integer: "NO. OF POINTS = 8000" gives 8000. A match without the "=" or the
// number keeps the search going, and no match gives -1.
int stated_points(std::string_view line) {
  constexpr std::string_view label = "no. of points";
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (!matches_at(line, at, label)) continue;
    std::size_t k = at + label.size();
    while (k < line.size() && line[k] == ' ') ++k;
    if (k == line.size() || line[k] != '=') continue;
    ++k;
    while (k < line.size() && line[k] == ' ') ++k;
    int n = 0;
    const auto [ptr, ec] = std::from_chars(line.data() + k, line.data() + line.size(), n);
    if (ec == std::errc{} && ptr != line.data() + k && n >= 0) return n;
  }
  return -1;
}

// Lists shortfalls against the stated points first, then padding, with the parts joined by "; ";
// the result is empty when all is well.
std::string length_check(const int (&points)[components], const int (&stated)[components], int nt) {
  constexpr const char* names[components] = {"x", "y", "z"};
  std::string check;
  const auto add = [&check](const std::string& part) {
    check += (check.empty() ? "" : "; ") + part;
  };
  // Up to fields_per_record points short of the stated count passes, while fewer is reported, a
  // negative count shown as 0; a stated -1 means none was found and skips the check.
  for (int c = 0; c < components; ++c) {
    // The table always leaves out a component's last 8 samples read.
    if (stated[c] >= 0 && points[c] < stated[c] - fields_per_record)
      add(std::string(names[c]) + " has " + std::to_string(std::max(points[c], 0)) + " of " +
          std::to_string(stated[c]) + " stated points");
  }
  for (int c = 0; c < components; ++c) {
    // A component with fewer points than the table's nt rows is zero-filled below; with 3 points,
    // the note reads zero-padded after the time of row 2, that is 2 times dt.
    if (points[c] >= nt) continue;
    add(points[c] < 1 ? std::string(names[c]) + " all zeros"
                      : std::string(names[c]) + " zero-padded after " +
                            shown(static_cast<float>(points[c] - 1) * dt, time_width) + " s");
  }
  return check;
}

std::string station_of(const std::string& first_component) {
  // Reads just enough lines to reach the station's line.
  return station_in(first_lines(first_component, header_lines_before_shown + 1, header_line_reach));
}

std::string stated_rate(std::string_view line) {
  // Finds "samples/sec" or "pts/sec", then steps back over blanks, then over digits and dots: "200
  // samples/sec" gives "200". A run without a digit, such as a lone ".", lets the search go on,
  // and no match gives empty.
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (!matches_at(line, at, "samples/sec") && !matches_at(line, at, "pts/sec")) continue;
    std::size_t end = at;
    while (end > 0 && line[end - 1] == ' ') --end;
    std::size_t start = end;
    while (start > 0 &&
           ((line[start - 1] >= '0' && line[start - 1] <= '9') || line[start - 1] == '.'))
      --start;
    const std::string_view number = line.substr(start, end - start);
    if (number.find_first_of("0123456789") != std::string_view::npos) return std::string(number);
  }
  return {};
}

std::string rate_check(const std::vector<std::string>& header_lines) {
  for (const std::string& line : header_lines) {
    const std::string rate = stated_rate(line);
    // Rates are compared as numbers, so "200.0" matches an assumed 200. Matching lines are passed
    // over, and the first header line stating another rate is reported.
    if (!rate.empty() && std::strtod(rate.c_str(), nullptr) != assumed_rate)
      return "header states " + rate + " samples/s";
  }
  return {};
}

record_summary summarize_record(std::span<const std::string, components> names,
                                const component_store& store, int nt) {
  record_summary s;
  std::vector<std::string> headers;
  int stated[components];
  for (std::size_t c = 0; c < names.size(); ++c) {
    // Reads up to header_length lines of each component. The station comes from x alone, and each
    // component's stated points come from its first line that states them. All the headers
    // together feed the rate check.
    std::vector<std::string> lines = first_lines(names[c], header_length, header_line_reach);
    if (c == 0) s.station = station_in(lines);
    stated[c] = -1;
    for (const std::string& line : lines)
      if (stated[c] < 0) stated[c] = stated_points(line);
    headers.insert(headers.end(), lines.begin(), lines.end());
  }
  s.rate_check = rate_check(headers);
  const float* columns[components] = {store.x, store.y, store.z};
  for (int c = 0; c < components; ++c) {
    s.peaks[c] = peak_of(columns[c], nt);
    // points reports each component's own count, negatives shown as 0, while the peaks scan nt
    // samples of each column, so every column must hold at least nt.
    s.points[c] = std::to_string(std::max(store.component_nt[c], 0));
  }
  s.length_check = length_check(store.component_nt, stated, nt);
  return s;
}

}  // namespace cdmg2csv::batch
