/*
 * Builds the text of a small COSMOS record from a record_text. The order is the first line, eleven
 * fixed text lines, the unknown-values line, the integer and real header blocks, the comment, then
 * either the body lines or the data line with its values, and the end line. Each line ends with
 * the record's line_end, so a case can use CR LF instead.
 */
#include "formats/cosmos/cosmos_records.h"

#include <cstdio>

namespace cdmg2csv::testing {
namespace {

// Text as wide as `width` or wider comes back unchanged, not cut, so a too-wide value widens its
// field.
std::string right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Writes keys 1 to 100, filling unset ones with `unknown`. A line ends after every `per_line`
// values and after the 100th: the reals, at 5 per line, take 20 lines.
std::string header(const std::map<int, std::string>& set, const char* unknown, std::size_t width,
                   std::size_t per_line, const std::string& line_end) {
  std::string out;
  for (int k = 1; k <= 100; ++k) {
    auto it = set.find(k);
    out += right(it == set.end() ? unknown : it->second, width);
    if (k % static_cast<int>(per_line) == 0 || k == 100) out += line_end;
  }
  return out;
}

}  // namespace

std::string text_of(const record_text& r) {
  const std::string& e = r.line_end;
  std::string out = r.first_line + e;
  const char* text[] = {
      "Record of Pomona test event",
      "Hypocenter: To be determined",
      "Origin: To be determined",
      "Statn No: 05- 23837 Code:CE-23837  CGS  Pomona - Orange Grove & Fairplex",
      "Coords: 34.063  -117.785   Site geology:",
      "Recorder: Etna   s/n 1193 ( 3 Chns of   3 at Sta) Sensor: FBA",
      "Rcrd start time: 8/29/2018, 02:33:  .0 UTC (Q=5) RcrdId: 23837-L1193-18241.36",
      "Sta Chan  4:  90 deg (Rcrdr Chan  4) Location: Ground",
      "Raw record length =  67.000 sec, Uncor max =   -.105 g, at   31.575 sec.",
      "Processed: test",
      "Record filtered below 0.10 Hz (periods over 10.0 secs), and above 25.0 Hz",
  };
  for (const char* line : text) out += std::string(line) + e;
  out += r.unknown_line + e;
  out += " 100 Integer-header values follow on  10 lines, Format= (10I8)" + e;
  out += header(r.integers, "-999", 8, 10, e);
  out += " 100 Real-header values follow on  20 lines, Format= (5F15.6)" + e;
  out += header(r.reals, "-999.000000", 15, 5, e);
  out += "  1 Comment line(s) follow, each starting with a \"|\":" + e;
  out += r.comment + e;
  for (const std::string& line : r.body) out += line + e;
  // A non-empty body replaces the data line and the values.
  if (r.body.empty()) {
    out += r.data_line + e;
    for (std::size_t k = 0; k < r.values.size(); ++k) {
      out += right(r.values[k], r.width);
      // Five values at 4 per line give one line of 4 and one of 1.
      if ((k + 1) % r.per_line == 0 || k + 1 == r.values.size()) out += e;
    }
  }
  out += r.end_line + e;
  return out;
}

}  // namespace cdmg2csv::testing
