#pragma once

#include <span>
#include <string_view>

#include "formats/readers.h"

// The state programme's family of volumes, as the registry asks it.

namespace cdmg2csv::volumes::csmip {

/// Its readers, V2, V1 and RAW, in the order they are asked: a RAW begins
/// as a V1 does, and is told from it by its lack of count lines.
std::span<const volume_reader> readers();

/// The endings of its files' names (".v1", ".v2", ".raw"), in lower case.
std::span<const std::string_view> file_endings();

}  // namespace cdmg2csv::volumes::csmip
