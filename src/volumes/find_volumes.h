#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/system.h"
#include "workers/tree_walk.h"

namespace cdmg2csv::volumes {

/// A file the search found, and what the run is to do with it.
struct found_file {
  enum class kind {
    volume,       // converted by a worker: a file whose first line starts a volume, or
                  // named with the ending of a layout read, or given by name
    archive,      // a zip archive, whose volumes are converted
    failed,       // a place that cannot be read, or a file given by name that is no
                  // volume: the reason says why
    passed_over,  // a file found in a folder that is no volume: the reason says why
  };
  kind what = kind::volume;
  std::string path;    // as the run shows it and opens it: the PATH given, then below it,
                       // with the system's separators
  std::string reason;  // with failed and passed_over
};

/// Finds the files of the PATHs, in their order: a file given is itself; a
/// folder is walked at any depth, in the order of its paths as bytes. A
/// file is judged by its name and its first line; nothing is passed over
/// in silence but what a run writes (tables, sidecars and temporaries beside
/// the volumes they are named after, and the catalog `catalog` with its
/// temporary). Memory does not grow with the number of files.
class volume_search {
 public:
  volume_search(std::vector<std::string> paths, const std::string& catalog);

  /// The next file; false once there is none.
  bool next(found_file& found);

 private:
  bool next_in_folder(found_file& found);

  std::vector<std::string> paths_;
  sys::file_info catalog_;       // the catalog where it is there; else no identity
  std::string catalog_partial_;  // its temporary, by name
  std::size_t at_ = 0;
  std::unique_ptr<workers::tree_walk> walk_;
};

/// Whether the file at `path` is one a run writes: a table
/// ("NAME.chanN.csv") or sidecar ("NAME.json") of a volume NAME beside it
/// or named with the ending of a layout, or a temporary (".NAME.partial").
bool is_run_output(const std::string& path);

/// Why the file at `path`, looked at by its first bytes, is no volume (the
/// located message), or empty if it starts one.
std::string why_not_a_volume(const std::string& path);

}  // namespace cdmg2csv::volumes
