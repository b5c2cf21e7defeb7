#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cdmg2csv::zip {

/// A member's path from the name its entry stores, given the entry's
/// general-purpose `flags`: UTF-8, with '/' as its only separator.
///
/// Where `flags` holds flag_utf8_name the stored bytes are UTF-8 and are
/// kept as they are; otherwise they are code page 437, whose bytes below
/// 0x80 are ASCII and whose others become their characters in UTF-8 ("caf"
/// 0x82 ".V2" is "café.V2"). Either way every '\' becomes '/', as the
/// archive's maker may have written either. Judges nothing: a flagged name
/// that is not UTF-8 keeps its bytes, and path_escape judges the path.
/// Throws only std::bad_alloc.
std::string decode_name(std::string_view stored, std::uint16_t flags);

}  // namespace cdmg2csv::zip
