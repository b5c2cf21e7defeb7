#pragma once

#include <string>
#include <string_view>

// Paths as the volumes program takes them apart and shows them. Names are
// UTF-8 bytes, as the system seam takes them; nothing here touches a file.

namespace cdmg2csv::volumes {

/// The folder part of a path or a member's name, its last separator ('/'
/// or '\') kept: "" for none. The name is the rest.
std::string_view folder_of(std::string_view path);
std::string_view name_of(std::string_view path);

/// A channel's table name beside the volume: "<volume name>.chan<N>.csv".
std::string table_name(const std::string& volume_name, int channel_number);

/// `path` with each separator the one the system's tools show ('\' on
/// Windows), so that a path shown has one kind throughout.
std::string with_native_separators(std::string path);

}  // namespace cdmg2csv::volumes
