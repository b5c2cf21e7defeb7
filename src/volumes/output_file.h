#pragma once

#include <string>
#include <string_view>

#include "volumes/volume_error.h"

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
std::string partial_path(const std::string& final_path);

/// Creates (or empties) the file at `path` for writing.
volume_error open_output(const std::string& path, output_file& out);
/// Writes all of `bytes`.
volume_error write_output(output_file& out, std::string_view bytes);
/// Closes it; a close that reports a lost write fails.
volume_error close_output(output_file& out);

/// Puts `from` in place of `to`, replacing an older `to`.
volume_error rename_output(const std::string& from, const std::string& to);
/// Removes a temporary file, if it is there; never fails.
void remove_output(const std::string& path);

}  // namespace cdmg2csv::volumes
