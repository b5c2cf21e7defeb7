#pragma once

#include <string_view>

#include "zip/zip_archive.h"
#include "zip/zip_limits.h"
#include "zip/zip_refusal.h"

// Archives inside archives: an event's zip holds station zips. Each level
// is read from memory, so depth, not disk, is what must be bounded.
//
// The depth rule: an archive opened from a file or a caller's buffer is at
// depth 1; an archive extracted from a member of an archive at depth d is
// at depth d + 1. No archive deeper than max_nesting_depth is opened.

namespace cdmg2csv::zip {

/// How an archive's name ends, in any case.
inline constexpr std::string_view zip_suffix = ".zip";

/// Whether a member's name ends in ".zip", in any case: an archive to open
/// in turn.
bool is_zip_name(std::string_view name);

/// Before opening `member` of `archive`, itself at `depth`, as an archive:
/// a nested_too_deep refusal if that would exceed max_nesting_depth,
/// otherwise fault none.
zip_refusal check_nesting(const zip_archive& archive, const zip_member& member, int depth);

}  // namespace cdmg2csv::zip
