#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/volume_error.h"

// Files the writer makes and the volume it reads, through the platform seam
// (src/io/system.h), and the temporary names outputs are made under.

namespace cdmg2csv::volumes {

/// Reads the whole file at `path` into `out`: one buffer of its size.
volume_error read_whole_file(const std::string& path, std::string& out);

/// An output being written under its temporary name.
struct output_file {
  int fd = -1;
  std::string path;  // the temporary name
};

/// The temporary name of output `final_path`: ".<name>.partial" in the same
/// folder, so that the rename into place stays within one file system.
/// Made of the name's bytes, whatever the system's code page.
std::string partial_path(const std::string& final_path);

/// Makes the file at `path` for writing: a file left there (by a run that
/// ended before it could clean up, or a link planted there) is removed
/// first, and the new one is made by the open itself, so that nothing is
/// written through a link and no file that exists is reused.
volume_error open_output(const std::string& path, output_file& out);
/// Writes all of `bytes`.
volume_error write_output(output_file& out, std::string_view bytes);
/// Closes it; a close that reports a lost write fails.
volume_error close_output(output_file& out);

/// Whether the outputs of a volume named after `stem`, its tables numbered
/// `tables` and its sidecar, are all there and newer than `source` (the
/// volume, or the archive it came from): what --resume keeps.
bool outputs_current(const std::string& source, const std::string& stem,
                     const std::vector<int>& tables);

/// Fails where a folder stands at `final_path`, which no output replaces.
volume_error room_for_output(const std::string& final_path);

/// Puts `from` in place of `to`, replacing an older `to`.
volume_error rename_output(const std::string& from, const std::string& to);
/// Removes a temporary file, if it is there; never fails.
void remove_output(const std::string& path);

}  // namespace cdmg2csv::volumes
