#pragma once

#include <string>

#include "batch/catalog_file.h"
#include "batch/progress.h"
#include "volumes/find_volumes.h"
#include "volumes/volume_protocol.h"

namespace cdmg2csv::volumes {

/// The line a volume shows, line end included: "ok  PATH  3 channels",
/// with the channels whose checks differ, or "FAILED  PATH  REASON", or
/// "INTERRUPTED  PATH". Control characters in it show escaped.
std::string volume_line(const std::string& path, const volume_result& r);

/// What the run shows and keeps of its volumes, in their order: a line
/// each on standard output, the catalog's rows, and on a terminal a
/// progress line on standard error.
class volume_report {
 public:
  explicit volume_report(batch::catalog_file* catalog);

  void record(const std::string& path, const volume_result& r);

  /// Clears the progress line and puts the catalog in place; the exit
  /// status: 0 if every volume converted, else 1.
  int finish(bool interrupted);

 private:
  batch::catalog_file* const catalog_;
  batch::progress_display progress_{"volumes"};
  long long done_ = 0;
  long long failed_ = 0;
};

}  // namespace cdmg2csv::volumes
