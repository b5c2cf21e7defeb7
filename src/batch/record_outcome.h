#pragma once

#include <string>
#include <string_view>

#include "batch/record_summary.h"

namespace cdmg2csv::batch {

/// How one record of a batch came out.
struct [[nodiscard]] record_outcome {
  enum class kind {
    converted,    // its table written now
    kept,         // its table written before, as the catalog says, and still current
    failed,       // not converted: the reason says why
    interrupted,  // its conversion ended by an interrupt or termination request
  };
  kind what = kind::failed;
  int rows = 0;  // with converted and kept
  record_summary summary;
  std::string reason;      // with failed: the file and what went wrong, one line
  std::string diagnostic;  // with failed in a conversion: the whole block written
};

/// The one-line reason of a conversion's diagnostic block, its lines ended
/// by LF (the pool takes a Windows worker's CRs out first): the file its
/// second line names (or "standard input"), a colon, and its first line.
std::string failure_reason(std::string_view diagnostic);

}  // namespace cdmg2csv::batch
