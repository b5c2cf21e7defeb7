#pragma once

#include <cstdint>

#include "zip/zip_archive.h"
#include "zip/zip_refusal.h"

namespace cdmg2csv::zip {

/// What the central directory says of `member` that the reader cannot or
/// must not extract, judged before any of its bytes are read: a path that
/// would leave the extraction folder (path_escape), encryption, a method
/// other than stored or deflated, a stated size beyond `limit`, a stored
/// member whose two sizes differ, and a deflated one whose stated size its
/// compressed bytes cannot reach. Fault none if there is nothing to refuse.
zip_refusal check_member(const zip_archive& archive, const zip_member& member, std::uint64_t limit);

}  // namespace cdmg2csv::zip
