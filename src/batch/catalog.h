#pragma once

#include <span>
#include <string>
#include <string_view>

#include "batch/record_summary.h"
#include "workers/csv_columns.h"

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

/// The catalog's columns, in order.
std::span<const workers::csv_column<catalog_row>> catalog_columns();

/// The catalog's first row: the columns' names, comma-separated.
std::string catalog_header();

/// The row as CSV: fields quoted where they hold a comma, a quote or a line
/// end, the station always; without a line end.
std::string catalog_line(const catalog_row& row);

/// Reads a catalog row by row, by its header's names (an older catalog of
/// fewer or other columns gives what it has).
using catalog_reader = workers::csv_reader<catalog_row>;

}  // namespace cdmg2csv::batch
