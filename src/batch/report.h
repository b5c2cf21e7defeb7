#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "batch/arguments.h"
#include "batch/catalog.h"
#include "batch/record_outcome.h"
#include "batch/record_walk.h"

namespace cdmg2csv::batch {

/// What the batch shows and keeps of its records, in their order: one line
/// each on standard output, each failure's diagnostic on standard error, the
/// catalog's rows, and on a terminal a progress line on standard error.
class report {
 public:
  /// `total` is the number of records, -1 when unknown; the progress line
  /// shows only where standard error is a terminal.
  report(const batch_options& options, long long total);
  ~report();
  report(const report&) = delete;
  report& operator=(const report&) = delete;

  /// Empty, or why the catalog cannot be written.
  const std::string& catalog_error() const { return catalog_error_; }

  void record(const found_record& where, const record_outcome& outcome);

  /// Puts the catalog in place and clears the progress line. Returns the
  /// exit status: 0 if every record converted, else 1.
  int finish(bool interrupted);

 private:
  void show_progress(bool now);
  void clear_progress();

  const batch_options& options_;
  const long long total_;
  const bool progress_;
  const bool progress_on_output_screen_;  // standard output shows on the same terminal
  std::FILE* catalog_ = nullptr;
  std::string catalog_partial_;
  std::string catalog_error_;
  long long done_ = 0;
  long long failed_ = 0;
  std::size_t progress_shown_ = 0;  // columns of the progress line on the screen
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_progress_{};
};

/// Says on standard error that a stop ended the batch, and returns its exit
/// status.
int report_stop();

/// A file in `folder` whose name is `missing` but for the case of its
/// letters; empty if there is none.
std::string same_name_but_case(const std::filesystem::path& folder, const std::string& missing);

}  // namespace cdmg2csv::batch
