#include "batch/worker_protocol.h"

#include <charconv>
#include <vector>

#include "constants.h"

namespace cdmg2csv::batch {
namespace {

// The head line: "c" or "-" for the summary, then the three component names
// and the folder, each as its length, a colon and its bytes.
void put_counted(std::string& out, std::string_view s) {
  out += std::to_string(s.size());
  out += ':';
  out += s;
}

bool take_counted(std::string_view& in, std::string& s) {
  std::size_t n = 0;
  const auto [ptr, ec] = std::from_chars(in.data(), in.data() + in.size(), n);
  if (ec != std::errc{} || ptr == in.data() + in.size() || *ptr != ':') return false;
  in.remove_prefix(static_cast<std::size_t>(ptr - in.data()) + 1);
  if (in.size() < n) return false;
  s = in.substr(0, n);
  in.remove_prefix(n);
  return true;
}

// The result's fields, tab-separated; the station, which may hold a tab,
// comes last.
std::vector<std::string_view> split_fields(std::string_view line, std::size_t count) {
  std::vector<std::string_view> fields;
  while (fields.size() + 1 < count) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) break;
    fields.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  fields.push_back(line);
  return fields;
}

// "ok", the rows, three peaks with their times, the rate check, the station.
constexpr std::size_t converted_fields = 10;

}  // namespace

std::string encode_request(const record_request& r) {
  std::string out(1, r.summary ? 'c' : '-');
  for (int c = 0; c < components; ++c) put_counted(out, r.names[c]);
  put_counted(out, r.folder);
  out += '\n';
  for (const std::string& name : r.names) {
    out += name;
    out += '\n';
  }
  return out;
}

bool decode_request_head(std::string_view line, record_request& r) {
  if (line.empty() || (line[0] != 'c' && line[0] != '-')) return false;
  r.summary = line[0] == 'c';
  line.remove_prefix(1);
  for (int c = 0; c < components; ++c)
    if (!take_counted(line, r.names[c])) return false;
  return take_counted(line, r.folder) && line.empty();
}

std::string encode_result(const record_result& r) {
  if (!r.converted) return "failed\t" + r.reason + "\n";
  std::string out = std::string("ok\t") + std::to_string(r.rows);
  for (const column_peak& p : r.summary.peaks) out += "\t" + p.value + "\t" + p.time;
  out += "\t" + r.summary.rate_check + "\t" + r.summary.station + "\n";
  return out;
}

bool decode_result(std::string_view line, record_result& r) {
  r = record_result{};
  if (line.starts_with("failed\t")) {
    r.reason = line.substr(7);
    return true;
  }
  const std::vector<std::string_view> f = split_fields(line, converted_fields);
  if (f.size() != converted_fields || f[0] != "ok") return false;
  const auto [ptr, ec] = std::from_chars(f[1].data(), f[1].data() + f[1].size(), r.rows);
  if (ec != std::errc{} || ptr != f[1].data() + f[1].size()) return false;
  r.converted = true;
  for (int c = 0; c < components; ++c) {
    r.summary.peaks[c].value = f[2 + 2 * static_cast<std::size_t>(c)];
    r.summary.peaks[c].time = f[3 + 2 * static_cast<std::size_t>(c)];
  }
  r.summary.rate_check = f[8];
  r.summary.station = f[9];
  return true;
}

}  // namespace cdmg2csv::batch
