#pragma once

#include <span>
#include <string_view>

#include "formats/readers.h"

// The national programme's SMC files, as the registry asks them.

namespace cdmg2csv::volumes::smc {

/// Its one reader.
std::span<const volume_reader> readers();

/// The ending of its files' names (".smc"), in lower case.
std::span<const std::string_view> file_endings();

}  // namespace cdmg2csv::volumes::smc
