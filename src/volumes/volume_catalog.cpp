#include "volumes/volume_catalog.h"

#include <charconv>
#include <cstdio>

#include "batch/catalog.h"
#include "batch/catalog_file.h"
#include "io/system.h"

namespace cdmg2csv::volumes {
namespace {

// A column: its name, and its field of a row as text both ways.
struct column {
  std::string_view name;
  std::string (*get)(const volume_row&);
  bool (*set)(volume_row&, const std::string&);
};

template <class number>
bool number_of(const std::string& text, number& n) {
  if (text.empty()) {
    n = 0;
    return true;
  }
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc{} && ptr == text.data() + text.size();
}

#define TEXT_COLUMN(label, member)                                                                 \
  column {                                                                                         \
    label, [](const volume_row& r) { return r.member; }, [](volume_row& r, const std::string& t) { \
      r.member = t;                                                                                \
      return true;                                                                                 \
    }                                                                                              \
  }

constexpr column columns[] = {
    TEXT_COLUMN("volume", volume),
    {"channel",
     [](const volume_row& r) {
       return r.channel.channel == 0 ? std::string() : std::to_string(r.channel.channel);
     },
     [](volume_row& r, const std::string& t) { return number_of(t, r.channel.channel); }},
    {"station_channel",
     [](const volume_row& r) {
       return r.channel.station_channel == 0 ? std::string()
                                             : std::to_string(r.channel.station_channel);
     },
     [](volume_row& r, const std::string& t) { return number_of(t, r.channel.station_channel); }},
    TEXT_COLUMN("orientation", channel.orientation),
    TEXT_COLUMN("station", channel.station),
    TEXT_COLUMN("status", status),
    {"points",
     [](const volume_row& r) {
       return r.status == "ok" ? std::to_string(r.channel.points) : std::string();
     },
     [](volume_row& r, const std::string& t) { return number_of(t, r.channel.points); }},
    TEXT_COLUMN("dt", channel.dt),
    TEXT_COLUMN("units", channel.units),
    TEXT_COLUMN("peak", channel.peak),
    TEXT_COLUMN("time_of_peak", channel.time_of_peak),
    TEXT_COLUMN("stated_peak", channel.stated_peak),
    TEXT_COLUMN("stated_time", channel.stated_time),
    TEXT_COLUMN("check", channel.check),
    TEXT_COLUMN("reason", reason),
};
#undef TEXT_COLUMN

constexpr int column_count = static_cast<int>(std::size(columns));

}  // namespace

std::string volume_catalog_header() {
  std::string line;
  for (const column& c : columns) batch::append_csv_field(line, c.name, &c == columns);
  return line;
}

std::string volume_catalog_line(const volume_row& row) {
  std::string line;
  for (const column& c : columns) batch::append_csv_field(line, c.get(row), &c == columns);
  return line;
}

bool volume_row_of_fields(const std::vector<std::string>& fields, volume_row& row) {
  if (fields.size() != static_cast<std::size_t>(column_count)) return false;
  row = volume_row{};
  for (int k = 0; k < column_count; ++k)
    if (!columns[k].set(row, fields[static_cast<std::size_t>(k)])) return false;
  return true;
}

std::map<std::string, std::vector<volume_row>> read_volume_catalog(const std::string& path) {
  std::map<std::string, std::vector<volume_row>> rows;
  std::FILE* file = batch::open_old_catalog(path);
  if (file == nullptr) return rows;
  std::string text;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  std::fclose(file);
  std::string_view rest = text;
  std::vector<std::string> fields;
  if (!batch::take_csv_record(rest, fields)) return rows;
  std::vector<int> column_of_field;
  for (const std::string& name : fields) {
    int found = -1;
    for (int k = 0; k < column_count; ++k)
      if (columns[k].name == name) found = k;
    column_of_field.push_back(found);
  }
  while (batch::take_csv_record(rest, fields)) {
    if (fields.size() != column_of_field.size()) break;
    volume_row row;
    bool ok = true;
    for (std::size_t k = 0; k < fields.size(); ++k)
      if (column_of_field[k] >= 0) ok = ok && columns[column_of_field[k]].set(row, fields[k]);
    if (ok) rows[row.volume].push_back(std::move(row));
  }
  return rows;
}

}  // namespace cdmg2csv::volumes
