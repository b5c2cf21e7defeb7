#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "batch/record_walk.h"

namespace cdmg2csv::volumes {

/// What the search found: a volume, or a place it could not read or a
/// file given by name that is no volume, reported as a failed volume.
struct found_volume {
  std::string path;      // as the run shows it and opens it: the PATH given, then below it
  std::string problem;   // empty, or why it is not converted
  bool archive = false;  // a zip archive, whose volumes are converted
};

/// Finds the volumes of the PATHs, in their order: a file given is itself;
/// a folder is walked at any depth, in the order of its paths as bytes, and
/// each file whose first line starts a volume is one, as is each file whose
/// name ends in ".zip" (an archive of volumes); other files, and
/// anything that is not a regular file, are passed over in silence. Memory
/// does not grow with the number of files.
class volume_search {
 public:
  explicit volume_search(std::vector<std::string> paths);

  /// The next volume or problem; false once there is none.
  bool next(found_volume& found);

 private:
  bool next_in_folder(found_volume& found);

  std::vector<std::string> paths_;
  std::size_t at_ = 0;
  std::unique_ptr<batch::record_walk> walk_;
};

/// Whether the file at `path` is a regular file whose first line starts a
/// volume.
bool holds_volume(const std::string& path);

}  // namespace cdmg2csv::volumes
