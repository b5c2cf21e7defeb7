#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "formats/volume.h"
#include "formats/volume_error.h"

// The entry to the readers: which layout a volume is, and the volume read.

namespace cdmg2csv::volumes {

/// Whether a file whose first bytes are `first_bytes` is a volume: its first
/// line begins (after blanks, in any case) "Uncorrected accelerogram data"
/// or "Corrected accelerogram". For a folder walk that passes over other
/// files; reads only the first line.
bool is_volume(std::string_view first_bytes);

/// The layout of a volume whose start is `head` (the whole file, or as much
/// of it as holds the first channel's headers and first data line); none
/// for a file that is no volume.
volume_layout recognise(std::string_view head);

/// Whether a file's name ends in the ending of a layout read (".V2", ...),
/// in any case.
bool has_data_ending(std::string_view name);

/// Whether `text`, a whole file, is the component file of a single record,
/// as cdmg2csv and cdmg2csv-batch read: its first line begins as an
/// uncorrected volume's, but 39 header lines are followed only by data lines
/// of at most eight 10-column numbers, with no channel's end line anywhere.
bool is_component_file(std::string_view text);

/// Why a file whose first bytes are `first_bytes` is no volume: it is
/// empty, or its first line (quoted, 80 bytes at most) starts no layout.
volume_error not_a_volume_error(std::string_view first_bytes);

/// A volume read, with why it could not be where it could not: the one
/// shape of every reader's result.
struct [[nodiscard]] read_result {
  volume value;
  volume_error error;  // kind none where `value` is the volume
  bool ok() const { return !failed(error); }
};

/// Reads the volume in `bytes`, named `source_name`, by the reader of its
/// layout. component_file for a single record's component
/// file, not_a_volume when no reader knows it; otherwise the reader's
/// failure, located, or none.
read_result read_volume(std::shared_ptr<const std::string> bytes, std::string source_name);

}  // namespace cdmg2csv::volumes
