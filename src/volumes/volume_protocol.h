#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "volumes/convert_volume.h"
#include "volumes/summarise_channel.h"
#include "workers/worker_process.h"

// What cdmg2csv-volumes and its workers say to each other. A request, framed
// by its length, is "v" and a volume's path, or "z", then framed, a zip
// archive's path and, each framed, its volumes an earlier run converted: as
// shown, and their tables' numbers, comma-separated. The answer
// comes in parts, each framed, as the worker goes: before each volume of an
// archive it converts, "start" with the volume as shown and the path its
// outputs are named after; after each volume, its result: "ok" and one catalog row per channel,
// each on a line, "failed" and the located reason, "passed" and why the
// file is no volume to convert, or "kept". An empty frame ends the answer.

namespace cdmg2csv::volumes {

/// How one file of a run came out.
struct [[nodiscard]] volume_result {
  enum class kind {
    converted,    // its tables and sidecar written now
    kept,         // written before, as the catalog says, and still current
    failed,       // not converted: the reason says why
    interrupted,  // its conversion was cut by a stop
    passed_over,  // no volume to convert: the reason says why
  };
  kind what = kind::failed;
  std::vector<channel_summary> channels;
  std::string reason;
};

/// A file as the run shows it, and what it came to.
struct [[nodiscard]] shown_result {
  std::string path;
  volume_result result;
};

/// A volume of an archive that an earlier run converted, as the old catalog
/// lists it: as shown, and the numbers its tables are named after.
struct listed_volume {
  std::string shown;
  std::vector<int> tables;
};

/// What a worker is asked: a volume, or the volumes of a zip archive, of
/// which those `keep` lists are kept as they are where their outputs are
/// still current.
struct volume_request {
  bool archive = false;
  std::string path;
  std::vector<listed_volume> keep;
};

/// The request as it is sent, framed.
[[nodiscard]] std::string request_text(const volume_request& r);

/// Reads a request (a frame's text); false if it is not one.
[[nodiscard]] bool read_request(std::string_view text, volume_request& r);

/// The part a worker sends before it converts a volume: `shown` as the run
/// shows it, `stem` the path its outputs are named after.
[[nodiscard]] std::string started_part(const std::string& shown, const std::string& stem);

/// The part with a volume's result.
[[nodiscard]] std::string result_part(const std::string& shown, const volume_outcome& outcome);

/// The part of a volume kept as it is.
[[nodiscard]] std::string kept_part(const std::string& shown);

/// What the volumes of a request for `path` came to, from its worker's
/// answer or end: one for a volume, one per volume of an archive, the one
/// the worker was converting when it ended among them (failed, or
/// interrupted by a stop); or one named `path` when the worker ended before
/// it began any, or answered what is not an answer.
[[nodiscard]] std::vector<shown_result> results_of(const std::string& path,
                                                   const workers::worker_answer& answer);

/// The stem (the path its outputs are named after) of the volume the worker
/// was converting when it ended; empty where none.
[[nodiscard]] std::string unfinished_stem(const workers::worker_answer& answer);

}  // namespace cdmg2csv::volumes
