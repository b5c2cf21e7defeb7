#pragma once

#include <filesystem>
#include <string>

#include "constants.h"
#include "workers/temporary_names.h"

namespace cdmg2csv::batch {

/// A record's table: its name less the x component's ending, then this.
inline constexpr std::string_view table_ending = ".csv";

/// A table is written under its name with this added, and renamed when its
/// record succeeds: a failed or interrupted record leaves the old table, or
/// none, never a part.
inline constexpr std::string_view staged_table_suffix = workers::partial_suffix;

/// Whether a component is there to be read: a file, or a link to one.
bool component_present(const std::filesystem::path& p);

/// Why a record cannot be handed to a worker, or empty; checked before it
/// is converted, in the record's folder `place`, on its three components'
/// and its table's names:
/// - a name cdmg2csv would refuse, longer than 80 columns, or one that
///   cannot be told on one line;
/// - a component that is not a file to read (a FIFO nobody may write would
///   hold the walk, a device may never end);
/// - a table that is a link (the rows would go wherever it leads) or not a
///   regular file.
/// Missing files and folders are left to the conversion, which reports them
/// as cdmg2csv does.
std::string refusal(const std::filesystem::path& place, const std::string (&names)[names_per_run]);

/// Why a catalog named `catalog` would replace a file of the run under
/// `folder` whose components end in `endings`, or empty: a component, or a
/// record's table, by its name or through a link.
std::string catalog_clash(const std::string& catalog, const std::string& folder,
                          const std::string (&endings)[components]);

}  // namespace cdmg2csv::batch
