#include "batch/catalog.h"

#include <vector>

#include "constants.h"

namespace cdmg2csv::batch {
namespace {

constexpr std::size_t fields_per_row = 13;

void put(std::string& line, std::string_view field, bool always_quoted = false) {
  if (!line.empty()) line += ',';
  if (!always_quoted && field.find_first_of(",\"\r\n") == std::string_view::npos) {
    line += field;
    return;
  }
  line += '"';
  for (const char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

}  // namespace

std::string catalog_line(const catalog_row& row) {
  std::string line;
  put(line, row.folder);
  put(line, row.record);
  put(line, row.status);
  put(line, row.rows);
  put(line, row.summary.station, true);
  for (const column_peak& p : row.summary.peaks) {
    put(line, p.value);
    put(line, p.time);
  }
  put(line, row.summary.rate_check);
  put(line, row.reason);
  return line;
}

bool catalog_reader::next(catalog_row& row) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  int c = std::getc(file_);
  if (c == EOF) return false;
  for (; c != EOF; c = std::getc(file_)) {
    if (quoted) {
      if (c != '"') {
        fields.back() += static_cast<char>(c);
        continue;
      }
      const int after = std::getc(file_);
      if (after == '"') {
        fields.back() += '"';
        continue;
      }
      quoted = false;
      if (after == EOF) break;
      c = after;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == '\n') {
      break;
    } else if (c != '\r') {
      fields.back() += static_cast<char>(c);
    }
  }
  if (fields.size() != fields_per_row) return false;
  row.folder = fields[0];
  row.record = fields[1];
  row.status = fields[2];
  row.rows = fields[3];
  row.summary.station = fields[4];
  for (std::size_t k = 0; k < components; ++k) {
    row.summary.peaks[k].value = fields[5 + 2 * k];
    row.summary.peaks[k].time = fields[6 + 2 * k];
  }
  row.summary.rate_check = fields[11];
  row.reason = fields[12];
  return true;
}

}  // namespace cdmg2csv::batch
