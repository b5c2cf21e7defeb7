#include "batch/catalog.h"

#include "constants.h"

namespace cdmg2csv::batch {
namespace {

// The columns, in order. Each names its field of a row; the station is
// always quoted, as it may be blank.
struct column {
  std::string_view name;
  std::string& (*field)(catalog_row&);
  bool always_quoted = false;
};

template <std::size_t c>
constexpr column peak_columns[] = {
    {c == 0   ? "peak_x"
     : c == 1 ? "peak_y"
              : "peak_z",
     [](catalog_row& r) -> std::string& { return r.summary.peaks[c].value; }},
    {c == 0   ? "time_x"
     : c == 1 ? "time_y"
              : "time_z",
     [](catalog_row& r) -> std::string& { return r.summary.peaks[c].time; }},
};

constexpr column columns[] = {
    {"folder", [](catalog_row& r) -> std::string& { return r.folder; }},
    {"record", [](catalog_row& r) -> std::string& { return r.record; }},
    {"status", [](catalog_row& r) -> std::string& { return r.status; }},
    {"rows", [](catalog_row& r) -> std::string& { return r.rows; }},
    {"station", [](catalog_row& r) -> std::string& { return r.summary.station; }, true},
    peak_columns<0>[0],
    peak_columns<0>[1],
    peak_columns<1>[0],
    peak_columns<1>[1],
    peak_columns<2>[0],
    peak_columns<2>[1],
    { "rate_check", [](catalog_row& r) -> std::string& { return r.summary.rate_check; } },
    { "points_x", [](catalog_row& r) -> std::string& { return r.summary.points[0]; } },
    { "points_y", [](catalog_row& r) -> std::string& { return r.summary.points[1]; } },
    { "points_z", [](catalog_row& r) -> std::string& { return r.summary.points[2]; } },
    { "length_check", [](catalog_row& r) -> std::string& { return r.summary.length_check; } },
    { "reason", [](catalog_row& r) -> std::string& { return r.reason; } },
};
constexpr int column_count = static_cast<int>(std::size(columns));

}  // namespace

void append_csv_field(std::string& line, std::string_view field, bool first, bool always_quoted) {
  if (!first) line += ',';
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

std::string_view status_text(catalog_status s) {
  switch (s) {
    case catalog_status::ok: return "ok";
    case catalog_status::failed: return "failed";
    case catalog_status::interrupted: return "interrupted";
  }
  return "failed";
}

std::string catalog_header() {
  std::string line;
  for (const column& c : columns) append_csv_field(line, c.name, &c == columns);
  return line;
}

std::string catalog_line(const catalog_row& row) {
  catalog_row fields = row;  // the columns' fields are reached through a row they may change
  std::string line;
  for (const column& c : columns)
    append_csv_field(line, c.field(fields), &c == columns, c.always_quoted);
  return line;
}

bool take_csv_record(std::string_view& text, std::vector<std::string>& fields) {
  fields.assign(1, std::string());
  if (text.empty()) return false;
  bool quoted = false;
  std::size_t k = 0;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (k + 1 < text.size() && text[k + 1] == '"') {
        fields.back() += '"';
        ++k;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == '\n') {
      ++k;
      break;
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  text.remove_prefix(k);
  return true;
}

bool row_of_fields(const std::vector<std::string>& fields, catalog_row& row) {
  if (fields.size() != static_cast<std::size_t>(column_count)) return false;
  row = catalog_row{};
  for (int k = 0; k < column_count; ++k)
    columns[k].field(row) = fields[static_cast<std::size_t>(k)];
  return true;
}

catalog_reader::catalog_reader(std::FILE* file) : file_(file) {
  std::vector<std::string> names;
  if (!next_fields(names)) return;
  for (const std::string& name : names) {
    int found = -1;
    for (int k = 0; k < column_count; ++k)
      if (columns[k].name == name) found = k;
    column_of_field_.push_back(found);
  }
}

bool catalog_reader::next_fields(std::vector<std::string>& fields) {
  // One record, which may run over several lines inside quotes.
  std::string text;
  bool quoted = false;
  for (int c; (c = std::getc(file_)) != EOF;) {
    text += static_cast<char>(c);
    if (c == '"') quoted = !quoted;
    if (c == '\n' && !quoted) break;
  }
  std::string_view rest = text;
  return take_csv_record(rest, fields);
}

bool catalog_reader::next(catalog_row& row) {
  std::vector<std::string> fields;
  if (column_of_field_.empty() || !next_fields(fields) || fields.size() != column_of_field_.size())
    return false;
  row = catalog_row{};
  for (std::size_t k = 0; k < fields.size(); ++k)
    if (column_of_field_[k] >= 0) columns[column_of_field_[k]].field(row) = fields[k];
  return true;
}

}  // namespace cdmg2csv::batch
