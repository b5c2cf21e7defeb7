#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "formats/volume.h"
#include "formats/volume_error.h"
#include "volumes/output_file.h"

// A channel's table: a header row, then one row per sample, every value the
// field's text as written (leading zero added), never through a float.
//   time_s,acceleration_g
//   0.000,0.000010
// V2 channels add velocity and displacement columns; pairs take their time
// from the file. Rows end in "\n" on every system.

namespace cdmg2csv::volumes {

/// A series' column name: "acceleration_g", "velocity_cm_s", ...
std::string table_header_column(const data_series& s);

/// The header row, with its line end: "time_s,acceleration_cm_s2,...".
std::string table_header(const channel& c);

/// A buffer for table rows, never cleared before use: one serves every
/// table of a volume.
struct row_buffer {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
};

/// Writes the whole table of `c` to `out`, in large writes through
/// `buffer` (given channel_table_buffer_size, or a row's size, where it has less).
volume_error write_channel_table(const channel& c, output_file& out, row_buffer& buffer);

}  // namespace cdmg2csv::volumes
