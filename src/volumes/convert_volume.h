#pragma once

#include <memory>
#include <string>
#include <vector>

#include "volumes/read_volume.h"
#include "volumes/summarise_channel.h"

// The library's one entry for a program: a volume in, its tables and
// sidecar beside it, a summary or a failure out. Nothing is thrown and the
// process is never ended: every failure comes back as one located line.

namespace cdmg2csv::volumes {

struct [[nodiscard]] volume_outcome {
  std::string failure;      // one line, located; empty on success
  std::string passed_over;  // why the file is no volume to convert (nothing written); else empty
  std::vector<channel_summary> channels;
  std::vector<std::string> written;  // the paths put in place: tables, then the sidecar
  bool ok() const { return failure.empty() && passed_over.empty(); }
};

/// Reads the volume at `path` and writes, beside it, one table per channel
/// ("<name>.chan<N>.csv") and the sidecar ("<name>.json"). Every output is
/// written under its temporary name (output_file.h) and renamed into place
/// only when the whole volume has been read and written; on a failure every
/// temporary is removed, and outputs of an earlier run stay as they were.
/// The failure names the file by its name, without its folder.
volume_outcome convert_volume(const std::string& path);

/// The same for a volume held in memory (a member of a zip archive): its
/// bytes, its file's `name`, and the `folder` its outputs go to ("" for the
/// working folder, else ending in a separator).
volume_outcome convert_volume_bytes(std::shared_ptr<const std::string> bytes,
                                    const std::string& name, const std::string& folder);

}  // namespace cdmg2csv::volumes
