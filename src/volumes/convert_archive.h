#pragma once

#include <functional>
#include <string>
#include <vector>

#include "volumes/convert_volume.h"
#include "volumes/volume_protocol.h"

// The volumes of a zip archive, as the archive hands them out: read from
// memory, nested archives too, and converted into a folder beside the
// archive that mirrors its members' paths. Nothing is written inside the
// archive, nothing for a member that is refused, and nothing outside the
// archive's folder, by name or through a link.

namespace cdmg2csv::volumes {

/// What an archive's conversion tells as it goes, each volume as shown
/// ("ARCHIVE/MEMBER", nested archives' names between): that it begins, with
/// the path its outputs are named after; its outcome (a refusal is a
/// failure; a member that is no volume to convert is passed over); or that
/// it is kept as it is.
struct member_events {
  std::function<void(const std::string& shown, const std::string& stem)> started;
  std::function<void(const std::string& shown, const volume_outcome& outcome)> finished;
  std::function<void(const std::string& shown)> kept;
};

/// The folder the volumes of the archive at `path` go to: its path less
/// ".zip" (in any case), "event.zip" giving "event".
std::string archive_folder(const std::string& path);

/// Converts every volume of the archive at `path`, at any depth of nested
/// archives, in the order of the members' names as bytes, and tells each
/// (see member_events). A member is judged by its first bytes before it is
/// inflated whole: one that is neither a volume nor an archive is passed
/// over. A volume `keep` lists whose outputs are all there and newer than
/// the archive is not read, only told as kept. An archive that cannot be read at all is one failure
/// named after it. Refused, each a failure naming the archive and the member: a path that would
/// leave the folder, encryption, an unknown method, a CRC mismatch, a member or an archive
/// inflating beyond its limits, nesting too deep, a folder on the way that is a link, and members
/// whose outputs would be the same (two of one name, or a member where a nested archive's volumes
/// go): all of them, before any is converted.
void convert_archive(const std::string& path, const std::vector<listed_volume>& keep,
                     const member_events& events);

}  // namespace cdmg2csv::volumes
