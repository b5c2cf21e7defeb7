#pragma once

#include <string>
#include <vector>

#include "volumes/convert_volume.h"

// The volumes of a zip archive, as the archive hands them out: read from
// memory, nested archives too, and converted into a folder beside the
// archive that mirrors its members' paths. Nothing is written inside the
// archive, and nothing for a member that is refused.

namespace cdmg2csv::volumes {

/// One member of an archive that is a volume, or that was refused.
struct member_outcome {
  std::string shown;  // "ARCHIVE/MEMBER", nested archives' names between
  volume_outcome outcome;
};

/// The folder the volumes of the archive at `path` go to: its path less
/// ".zip" (in any case), "event.zip" giving "event".
std::string archive_folder(const std::string& path);

/// Converts every volume of the archive at `path`, at any depth of nested
/// archives, in the order of the members' names as bytes; members that are
/// not volumes, nor archives, are passed over. An archive that cannot be
/// read at all is one failed member named after it; a member refused
/// (a path that would leave the folder, encryption, an unknown method, a
/// CRC mismatch, a size beyond the limit, nesting too deep) is one failed
/// member with the reason, naming the archive and the member.
std::vector<member_outcome> convert_archive(const std::string& path);

}  // namespace cdmg2csv::volumes
