#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "workers/csv.h"

// A catalog's columns, one table of them per row type: the header, each
// row's line and the reading back of a line all follow it, so that they
// cannot drift apart. An older catalog, of fewer or other columns, is read
// by its header's names: its rows still give what they hold.

namespace cdmg2csv::workers {

/// One column: its name, and its field of a row as text both ways.
template <class row>
struct csv_column {
  std::string_view name;
  std::string (*get)(const row&);
  bool (*set)(row&, const std::string&);  // false where the text is no value of the field
  bool always_quoted = false;
};

/// A column of a text field, which `field` gives of a row.
template <class row, auto field>
constexpr csv_column<row> text_column(std::string_view name, bool always_quoted = false) {
  return {name, [](const row& r) { return std::string(field(const_cast<row&>(r))); },
          [](row& r, const std::string& t) {
            field(r) = t;
            return true;
          },
          always_quoted};
}

/// The columns' names, comma-separated, without a line end.
template <class row>
std::string csv_header(std::span<const csv_column<row>> columns) {
  std::string line;
  for (const csv_column<row>& c : columns) append_csv_field(line, c.name, &c == &columns[0]);
  return line;
}

/// The row's fields in the columns' order, without a line end.
template <class row>
std::string csv_line(std::span<const csv_column<row>> columns, const row& r) {
  std::string line;
  for (const csv_column<row>& c : columns)
    append_csv_field(line, c.get(r), &c == &columns[0], c.always_quoted);
  return line;
}

/// The row of fields in the columns' own order, as csv_line writes them;
/// false if there are another number of fields, or one is no value.
template <class row>
[[nodiscard]] bool csv_row_of_fields(std::span<const csv_column<row>> columns,
                                     const std::vector<std::string>& fields, row& r) {
  if (fields.size() != columns.size()) return false;
  r = row{};
  for (std::size_t k = 0; k < fields.size(); ++k)
    if (!columns[k].set(r, fields[k])) return false;
  return true;
}

/// Reads a catalog row by row from a file opened by the caller, its header
/// saying which column is which.
template <class row>
class csv_reader {
 public:
  csv_reader(std::FILE* file, std::span<const csv_column<row>> columns)
      : records_(file), columns_(columns) {
    std::vector<std::string> names;
    if (!records_.next(names)) return;
    for (const std::string& name : names) {
      int found = -1;
      for (std::size_t k = 0; k < columns_.size(); ++k)
        if (columns_[k].name == name) found = static_cast<int>(k);
      column_of_field_.push_back(found);
    }
  }

  /// The next row after the header; false at the end, or at a row whose
  /// number of fields is not the header's.
  [[nodiscard]] bool next(row& r) {
    std::vector<std::string> fields;
    for (;;) {
      if (column_of_field_.empty() || !records_.next(fields) ||
          fields.size() != column_of_field_.size())
        return false;
      r = row{};
      bool read = true;
      for (std::size_t k = 0; k < fields.size(); ++k) {
        const int c = column_of_field_[k];
        if (c >= 0) read = columns_[static_cast<std::size_t>(c)].set(r, fields[k]) && read;
      }
      if (read) return true;  // a row holding a field that is no value is passed over
    }
  }

 private:
  csv_record_reader records_;
  std::span<const csv_column<row>> columns_;
  std::vector<int> column_of_field_;  // per field of the file: our column, or -1
};

}  // namespace cdmg2csv::workers
