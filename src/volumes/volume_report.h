#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "volumes/find_volumes.h"
#include "volumes/volume_catalog.h"
#include "volumes/volume_protocol.h"
#include "workers/catalog_file.h"
#include "workers/progress.h"

namespace cdmg2csv::volumes {

/// The line a volume shows, line end included: "ok  PATH  3 channels",
/// with the channels whose checks differ, or "FAILED  PATH  REASON", or
/// "INTERRUPTED  PATH". Control characters in it show escaped.
std::string volume_line(const std::string& path, const volume_result& r);

/// The line that tells what was passed over for one reason: "passed over 3
/// files that are not volumes: a.pdf, b.pdf, c.txt", naming the first few
/// and counting the rest.
std::string passed_over_line(std::string_view what, long long count,
                             const std::vector<std::string>& named);

/// What the run shows and keeps of its files, in their order: a line each
/// volume on standard output, the catalog's rows (files passed over too),
/// and on a terminal a progress line on standard error; at the end, a line
/// for what was passed over.
class volume_report {
 public:
  explicit volume_report(workers::catalog_file* catalog);

  void record(const std::string& path, const volume_result& r);

  /// Keeps an old catalog's row in the new one: of a volume a stopped run
  /// did not reach, so that a later --resume still keeps it.
  void carry(const volume_row& row);

  /// Says what was passed over, clears the progress line and puts the
  /// catalog in place; the exit status: 0 if every volume converted, 1 if
  /// any failed or a stop came, 2 if the `paths` held no volume at all.
  int finish(bool interrupted, const std::vector<std::string>& paths);

 private:
  // Files passed over for one reason: how many, and the first few.
  struct passed {
    long long count = 0;
    std::vector<std::string> named;
  };

  workers::catalog_file* const catalog_;
  workers::progress_display progress_{"volumes"};
  long long done_ = 0;
  long long failed_ = 0;
  passed components_;  // component files of single records
  passed others_;      // files that are no volume
};

}  // namespace cdmg2csv::volumes
