#pragma once

#include <span>
#include <string_view>

#include "formats/readers.h"

// The NGA database's family of files, as the registry asks it.

namespace cdmg2csv::volumes::peer {

/// Its readers, AT2, VT2 and DT2, told apart by the quantity on line 3.
std::span<const volume_reader> readers();

/// The endings of its files' names (".at2", ".vt2", ".dt2"), in lower case.
std::span<const std::string_view> file_endings();

}  // namespace cdmg2csv::volumes::peer
