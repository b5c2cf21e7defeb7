#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "batch/record_summary.h"

namespace cdmg2csv::batch {

/// What became of a record, as the catalog says it.
enum class catalog_status {
  ok,           // its table is written, now or before
  failed,       // not converted: the reason says why
  interrupted,  // its conversion was cut by a stop
};

std::string_view status_text(catalog_status s);

/// One record's row of the catalog. The catalog owns its columns: the
/// header, the writer and the reader all follow one table of them.
struct catalog_row {
  std::string folder;
  std::string record;
  std::string status;  // status_text of a catalog_status
  std::string rows;    // with "ok": the table's rows
  record_summary summary;
  std::string reason;  // otherwise: the file and the diagnostic's first line
};

/// The catalog's first row: the columns' names, comma-separated.
std::string catalog_header();

/// The row as CSV: fields quoted where they hold a comma, a quote or a line
/// end, the station always; without a line end.
std::string catalog_line(const catalog_row& row);

/// Appends `field` to a CSV line, after a comma unless it is the `first`,
/// quoted where it holds a comma, a quote or a line end, or `always_quoted`.
void append_csv_field(std::string& line, std::string_view field, bool first,
                      bool always_quoted = false);

/// Takes one CSV record off the front of `text`: its fields, unquoted, and
/// its line end (LF or CR LF). False, with nothing taken, at the end.
bool take_csv_record(std::string_view& text, std::vector<std::string>& fields);

/// The row of a record in the columns' own order, as catalog_line writes
/// it; false if it has another number of fields.
bool row_of_fields(const std::vector<std::string>& fields, catalog_row& row);

/// Reads a catalog row by row from a file opened by the caller. The header
/// says which column is which, so that a catalog of fewer or other columns
/// (an older one) still gives what it has.
class catalog_reader {
 public:
  explicit catalog_reader(std::FILE* file);
  /// The next row after the header; false at the end, or at a row whose
  /// number of fields is not the header's.
  bool next(catalog_row& row);

 private:
  bool next_fields(std::vector<std::string>& fields);

  std::FILE* file_;
  std::vector<int> column_of_field_;  // per field of the file: our column, or -1
};

}  // namespace cdmg2csv::batch
