#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zip/inflate_budget.h"
#include "zip/zip_archive.h"
#include "zip/zip_refusal.h"

namespace cdmg2csv::zip {

struct [[nodiscard]] peek_result {
  std::vector<std::uint8_t> bytes;  // the member's first bytes
  zip_refusal refusal;              // fault none when `bytes` were read
  bool ok() const { return refusal.fault == zip_fault::none; }
};

/// The first min(stated size, `max_bytes`) bytes of `member` of `archive`,
/// to judge the member by before extracting it whole: a stored member's
/// copied, a deflated member's inflated only as far as they need, so that
/// a member that is no volume costs those bytes and no more, however large
/// it states itself.
///
/// Refuses first, with the same messages and before reading any of the
/// member, what extract_member refuses up front of the member itself: a
/// path that would leave the extraction folder, encryption, a method other
/// than stored or deflated, stated sizes that contradict each other, a
/// local header that is missing, past the end or disagrees with the central
/// directory, and data past the end of the archive. Not its size, its ratio
/// or the budget: a member judged no volume by its first bytes is never
/// inflated whole, and one that is meets those limits when it is extracted.
/// Then refuses a deflate stream that is invalid, or that ends, or whose
/// data ends, before the bytes asked for.
///
/// Cannot check the CRC, which covers the whole member, nor whether the
/// stream holds more than its stated size: the bytes are unchecked until
/// extract_member reads the member whole.
///
/// Takes from `budget` the bytes it returns, not the stated size, once the
/// checks up front pass; a later extraction of the member takes its stated
/// size besides. Memory is those bytes and zlib's state, some 40 KiB. Never
/// reads outside the archive's bytes, never throws.
peek_result peek_member(const zip_archive& archive, const zip_member& member, std::size_t max_bytes,
                        inflate_budget& budget);

/// As above without a budget.
peek_result peek_member(const zip_archive& archive, const zip_member& member,
                        std::size_t max_bytes);

}  // namespace cdmg2csv::zip
