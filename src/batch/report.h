#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "batch/record_outcome.h"
#include "workers/catalog_file.h"
#include "workers/progress.h"
#include "workers/tree_walk.h"

namespace cdmg2csv::batch {

/// What the batch shows of its records, in their order: one line each on
/// standard output, each failure's diagnostic on standard error, each row
/// to the catalog if there is one, and on a terminal a progress line on
/// standard error.
class report {
 public:
  /// `total` is the number of records, -1 when unknown; the progress line
  /// shows only where standard error is a terminal. `catalog` may be null.
  report(long long total, workers::catalog_file* catalog);

  void record(const workers::walk_entry& where, const record_outcome& outcome);

  /// Clears the progress line and puts the catalog in place. Returns the
  /// exit status: 0 if every record converted, else 1.
  int finish(bool interrupted);

 private:
  const long long total_;
  workers::catalog_file* const catalog_;
  workers::progress_display progress_{"records"};
  long long done_ = 0;
  long long failed_ = 0;
};

/// Says on standard error that a stop ended the batch, and returns its exit
/// status.
int report_stop();

/// The line a record shows, as written, line end included: its status, its
/// place and what became of it. Control characters in names show escaped
/// (a line end as \n), so that one record is one line.
std::string outcome_line(const workers::walk_entry& where, const record_outcome& o);

/// A file in `folder` whose name is `missing` but for the case of its
/// letters; empty if there is none.
std::string same_name_but_case(const std::filesystem::path& folder, const std::string& missing);

/// The reason of a failed record with the hint a user needs: for a missing
/// file, the file of the same name but for case, if there is one.
std::string reason_with_hint(const workers::walk_entry& where, const std::string& reason);

}  // namespace cdmg2csv::batch
