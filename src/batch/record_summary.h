#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "constants.h"
#include "run/run_sequence.h"

namespace cdmg2csv::batch {

/// The largest value of a table column, as the table shows it, and the
/// time of the first row that shows it. Both empty for a table without rows.
struct column_peak {
  std::string value;  // "-77.649": the field without its blanks, sign as shown
  std::string time;   // "30.590"
};

/// What the catalog says of a converted record besides its row count.
struct record_summary {
  std::string station;             // the first component's sixth header line, trimmed
  column_peak peaks[components];   // of x, y and z
  std::string rate_check;          // empty, or what the headers say against dt
  std::string points[components];  // the samples each component gave, 0 for none
  std::string length_check;        // empty, or which components the table pads or cuts
};

/// The peak of the first `nt` samples: the largest magnitude as the table
/// shows it (a field of asterisks above any number, "inf" above those), with
/// its sign as shown, at its first row.
column_peak peak_of(const float* samples, int nt);

/// The number a header line states directly before "Samples/sec" or
/// "pts/sec" (in any case, blanks between allowed), as written; empty if it
/// states none.
std::string stated_rate(std::string_view line);

/// What the catalog says of the rates the header lines state: empty when
/// none states one other than the 200 samples a second the table assumes,
/// else "header states N samples/s" for the first that does.
std::string rate_check(const std::vector<std::string>& header_lines);

/// The number of points a header line states (`No. of Points = 13200`, in
/// any case, blanks around "=" allowed); -1 if it states none.
int stated_points(std::string_view line);

/// What the catalog and the record's line say of the components' lengths:
/// empty when all is whole, else, joined by "; ", each component that gave
/// fewer samples than its header states, beyond the 8 the table always
/// leaves out ("x has 5616 of 13200 stated points"), and each shorter than
/// the table, whose column is zeros past its end ("x zero-padded after
/// 28.075 s", or "y all zeros"). `stated` is -1 where no count is stated.
std::string length_check(const int (&points)[components], const int (&stated)[components], int nt);

/// The station: the first component's sixth header line, trimmed, if it
/// is a regular file with one; else empty.
std::string station_of(const std::string& first_component);

/// The summary of a record just converted: its components' headers, read
/// again from the files named (regular files only: a pipe cannot be read
/// twice), and the table as the store holds it.
record_summary summarize_record(std::span<const std::string, components> names,
                                const component_store& store, int nt);

}  // namespace cdmg2csv::batch
