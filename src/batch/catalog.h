#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "batch/record_summary.h"

namespace cdmg2csv::batch {

/// The catalog's first row.
inline constexpr std::string_view catalog_header =
    "folder,record,status,rows,station,peak_x,time_x,peak_y,time_y,peak_z,time_z,rate_check,"
    "reason";

/// One record's row of the catalog.
struct catalog_row {
  std::string folder;
  std::string record;
  std::string status;  // "ok", "failed" or "interrupted"
  std::string rows;    // with "ok": the table's rows
  record_summary summary;
  std::string reason;  // otherwise: the file and the diagnostic's first line
};

/// The row as CSV: fields quoted where they hold a comma, a quote or a line
/// end, the station always; without a line end.
std::string catalog_line(const catalog_row& row);

/// Reads a catalog row by row, the way catalog_line writes them, from a
/// file opened by the caller; also reads rows whose fields are quoted
/// otherwise, and LF or CR LF line ends.
class catalog_reader {
 public:
  explicit catalog_reader(std::FILE* file) : file_(file) {}
  /// The next row, header included; false at the end or at a row that is
  /// not one (a wrong number of fields).
  bool next(catalog_row& row);

 private:
  std::FILE* file_;
};

}  // namespace cdmg2csv::batch
