#pragma once

#include <string>
#include <string_view>

#include "formats/volume.h"

// The sidecar: one JSON document per volume with what its headers state
// (schema in docs/volumes.md). Texts from the file are made UTF-8.

namespace cdmg2csv::volumes {

/// `bytes` as UTF-8: each valid UTF-8 sequence kept, each other byte taken
/// as Latin-1 (0xE9 is "é"), as the archive's older names are written.
std::string as_utf8(std::string_view bytes);

/// The sidecar of `v`, indented, ending in a line end.
std::string sidecar_text(const volume& v);

}  // namespace cdmg2csv::volumes
