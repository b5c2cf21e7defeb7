#pragma once

#include <string>
#include <vector>

#include "batch/worker_process.h"
#include "volumes/convert_volume.h"
#include "volumes/summarise_channel.h"

// What cdmg2csv-volumes and its workers say to each other. A request is a
// volume's path, framed by its length; an answer is "ok", a line end and one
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

/// The request for the volume at `path`.
std::string volume_request(const std::string& path);

/// The worker's answer for a volume it converted, or failed to.
std::string volume_answer(const volume_outcome& outcome);

/// What a volume came to, from its worker's answer or end.
volume_result result_of(const batch::worker_answer& answer);

}  // namespace cdmg2csv::volumes
