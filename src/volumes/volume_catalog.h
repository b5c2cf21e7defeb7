#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "volumes/summarise_channel.h"
#include "workers/csv_columns.h"

// The volumes' catalog: one row per channel, and one for a volume that
// failed. It owns its columns: the header, the writer and the reader follow
// one table of them, and the worker's answer is made of its rows.

namespace cdmg2csv::volumes {

struct volume_row {
  std::string volume;  // the volume's path, as the run shows it
  std::string status;  // "ok", "failed" or "interrupted"
  channel_summary channel;
  std::string reason;  // with failed: the located reason
};

/// The catalog's columns, in order.
std::span<const workers::csv_column<volume_row>> volume_catalog_columns();

/// The catalog's first row: the columns' names.
std::string volume_catalog_header();

/// The row as CSV, quoted where a field needs it, without a line end.
std::string volume_catalog_line(const volume_row& row);

/// An old catalog's rows by volume, in their order; its header says which
/// column is which. Empty if it cannot be read.
std::map<std::string, std::vector<volume_row>> read_volume_catalog(const std::string& path);

}  // namespace cdmg2csv::volumes
