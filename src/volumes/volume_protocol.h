#pragma once

#include <string>
#include <vector>

#include "batch/worker_process.h"
#include "volumes/convert_volume.h"
#include "volumes/summarise_channel.h"

// What cdmg2csv-volumes and its workers say to each other. A request is "v"
// for a volume or "z" for a zip archive, then its path, framed by its
// length. An answer holds, for each volume converted (an archive's many),
// its path as shown and its result, each framed: "ok", a line end and one
// catalog row per channel, each on a line, or "failed", a line end and the
// located reason.

namespace cdmg2csv::volumes {

/// How one volume of a run came out.
struct volume_result {
  enum class kind {
    converted,    // its tables and sidecar written now
    kept,         // written before, as the catalog says, and still current
    failed,       // not converted: the reason says why
    interrupted,  // its conversion was cut by a stop
  };
  kind what = kind::failed;
  std::vector<channel_summary> channels;
  std::string reason;
};

/// A volume as the run shows it, and what it came to.
struct shown_result {
  std::string path;
  volume_result result;
};

/// The request for the volume, or the zip archive, at `path`.
std::string volume_request(const std::string& path, bool archive);

/// Reads a request; false if it is not one.
bool read_volume_request(const std::string& request, std::string& path, bool& archive);

/// The worker's answer part for one volume it converted, or failed to.
std::string volume_answer(const std::string& shown, const volume_outcome& outcome);

/// What the volumes of a request for `path` came to, from its worker's
/// answer or end: one for a volume, one per volume of an archive, or one
/// named `path` when the worker ended or the answer is not one.
std::vector<shown_result> results_of(const std::string& path, const batch::worker_answer& answer);

}  // namespace cdmg2csv::volumes
