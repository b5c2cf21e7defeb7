#pragma once

#include <span>
#include <string_view>

#include "formats/readers.h"

// The consortium's family of volumes, as the registry asks it.

namespace cdmg2csv::volumes::cosmos {

/// Its readers, V0c, V1c and V2c, told apart by their first line's first word.
std::span<const volume_reader> readers();

/// The endings of its files' names (".v0c", ".v1c", ".v2c", ".v0"), in lower
/// case; ".v1" and ".v2" are the state programme's too.
std::span<const std::string_view> file_endings();

}  // namespace cdmg2csv::volumes::cosmos
