#pragma once

#include <string>
#include <string_view>

#include "batch/record_outcome.h"
#include "batch/record_summary.h"
#include "workers/worker_process.h"

// What the batch converter and its workers say to each other, over the
// workers' standard input and output, in the frames and parts both archive
// programs use (workers/frames.h, workers/answer_parts.h). A request is one
// frame: a head line, then the four names exactly as cdmg2csv reads them on
// its standard input, so that the worker's conversion reads them as
// cdmg2csv would. The answer is one part, "ok" and the record's catalog
// row, or "failed" and the reason. No name or folder holds a line end: the
// batch refuses such records.

namespace cdmg2csv::batch {

struct record_request {
  std::string folder;                // where the record is, whatever the worker's working folder
  std::string names[names_per_run];  // the x, y and z components and the table, in the folder
};

/// The whole request, framed: the head line and the four names.
[[nodiscard]] std::string encode_request(const record_request& r);

/// Reads a head line (without its line end) into `r`: everything but the
/// four names, which follow it. False if it is not one.
[[nodiscard]] bool decode_request_head(std::string_view line, record_request& r);

struct [[nodiscard]] record_result {
  bool converted = false;
  int rows = 0;  // nt, or 0 when it is below 1
  record_summary summary;
  std::string reason;  // when not converted: why, in one line
};

/// A worker's answer part: "failed" and the reason, or "ok" and the
/// record's catalog row, as the catalog writes it.
[[nodiscard]] std::string encode_result(const record_result& r);

/// Reads an answer part. False if it is not one.
[[nodiscard]] bool decode_result(std::string_view text, record_result& r);

/// What a record came to, from its worker's answer or end.
record_outcome outcome_of(const workers::worker_answer& answer);

}  // namespace cdmg2csv::batch
