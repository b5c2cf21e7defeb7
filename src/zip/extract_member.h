#pragma once

#include <cstdint>
#include <vector>

#include "zip/inflate_budget.h"
#include "zip/zip_archive.h"
#include "zip/zip_limits.h"
#include "zip/zip_refusal.h"

namespace cdmg2csv::zip {

struct [[nodiscard]] extract_result {
  std::vector<std::uint8_t> bytes;
  zip_refusal refusal;  // fault none when `bytes` is the member's content
  bool ok() const { return refusal.fault == zip_fault::none; }
};

/// The content of `member` of `archive`, stored or deflated, its CRC-32
/// checked against the central directory's.
///
/// Refuses, with a message naming the archive and the member's path: a path
/// that would leave the extraction folder (path_escape), encryption, a method
/// other than stored or deflated (naming it), a stated size beyond `limit`,
/// a local header that is missing, past the end, or disagrees with the
/// central directory (name, method, flags, and CRC and sizes unless a data
/// descriptor holds them), data past the end of the archive, a deflate
/// stream that is invalid, ends early, or inflates to another size than
/// stated, and a CRC mismatch.
///
/// Memory is the member's stated size, at most `limit`, allocated once
/// and never exceeded; a deflated member's stated size must also be one its
/// compressed bytes can reach. Never reads outside the archive's bytes,
/// never throws. This form sets no limit on the ratio and keeps no budget:
/// the form below does.
extract_result extract_member(const zip_archive& archive, const zip_member& member,
                              std::uint64_t limit = max_member_size);

/// As above, with `limit` max_member_size, and within the limits against
/// bombs (zip_limits.h), judged on the stated sizes before any of the
/// member is read: a member of more than ratio_exempt_size (1 MiB) that
/// states more than max_member_ratio (100) times its compressed size, and
/// one that states more than what is left of `budget`, are refused as
/// too_large, their messages giving the ratio and the limit, or the budget.
///
/// Once every up-front check has passed (path, encryption, method, sizes,
/// limits, local header, the data's place) the stated size is taken from
/// `budget`, whether the inflation then succeeds or not. Pass the budget of
/// the archive file to the extraction of each of its members and of the
/// members of every archive nested in it, nested archives included.
extract_result extract_member(const zip_archive& archive, const zip_member& member,
                              inflate_budget& budget);

}  // namespace cdmg2csv::zip
