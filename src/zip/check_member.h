#pragma once

#include <cstdint>

#include "zip/find_member_data.h"
#include "zip/inflate_budget.h"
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

/// The limits against bombs, judged on the stated sizes alone: a member of
/// more than ratio_exempt_size whose stated size is more than
/// max_member_ratio times its compressed size, and one whose stated size is
/// more than what is left of `budget`, are refused as too_large. Fault none
/// otherwise. Takes nothing from the budget.
zip_refusal check_inflation(const zip_archive& archive, const zip_member& member,
                            const inflate_budget& budget);

/// Every refusal of a member to be read within `budget` before any of it is
/// read: check_member against max_member_size, check_inflation, then
/// find_member_data, whose data it gives if none refuses.
member_data_result find_checked_data(const zip_archive& archive, const zip_member& member,
                                     const inflate_budget& budget);

}  // namespace cdmg2csv::zip
