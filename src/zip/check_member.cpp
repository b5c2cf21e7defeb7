/*
 * Judges a zip member from its central directory entry alone, before any of its bytes are read,
 * and gives a refusal naming the archive and the member's path, or fault none. check_member
 * applies the format rules, check_inflation the limits against bombs, and find_checked_data runs
 * the two in that order before find_member_data, so the data is located only for a member neither
 * refuses.
 */
#include "zip/check_member.h"

#include <algorithm>
#include <string>

#include "zip/member_path.h"
#include "zip/zip_format.h"

namespace cdmg2csv::zip {

zip_refusal check_member(const zip_archive& archive, const zip_member& m, std::uint64_t limit) {
  const auto no = [&](zip_fault fault, std::string_view detail) {
    return refuse(fault, archive.name, m.path, detail);
  };
  // The path is judged first, so an escaping path is reported as unsafe_path even when the member
  // is also encrypted or too large.
  if (const std::string_view why = path_escape(m.path); !why.empty())
    return no(zip_fault::unsafe_path, why);
  // Tested before the plain encryption flag, so a member carrying both gets the more specific
  // detail.
  if (m.flags & flag_strong_encryption) return no(zip_fault::encrypted, "strong encryption");
  if (m.flags & flag_encrypted) return no(zip_fault::encrypted, {});
  if (m.method != method_stored && m.method != method_deflated)
    return no(zip_fault::unsupported_method, "method " + std::to_string(m.method));
  if (m.size > limit)
    return no(zip_fault::too_large, "stated size " + std::to_string(m.size) +
                                        " bytes, beyond the limit of " + std::to_string(limit));
  if (m.method == method_stored && m.compressed_size != m.size)
    return no(zip_fault::corrupt, "stored member whose two sizes differ");
  // Dividing the stated size, rather than multiplying the compressed one, cannot overflow; with
  // integer division a stated size is kept while it is below (compressed size + 1) times
  // max_deflate_ratio.
  if (m.method == method_deflated && m.size / max_deflate_ratio > m.compressed_size)
    return no(zip_fault::corrupt, "stated size " + std::to_string(m.size) +
                                      " bytes, more than its compressed bytes can inflate to");
  return {};
}

zip_refusal check_inflation(const zip_archive& archive, const zip_member& m,
                            const inflate_budget& budget) {
  const auto no = [&](std::string_view detail) {
    return refuse(zip_fault::too_large, archive.name, m.path, detail);
  };
  // The ratio rounded up, compared without multiplying: more than the limit
  // times the compressed size exactly when the rounded-up ratio is more.
  const std::uint64_t ratio_up = m.size / max_member_ratio + (m.size % max_member_ratio != 0);
  // With max_member_ratio 100: a stated 250 bytes gives ratio_up 3, so 2 compressed bytes are
  // refused (250 > 200) and 3 pass (300 >= 250).
  if (m.size > ratio_exempt_size && ratio_up > m.compressed_size) {
    // check_member refuses a compressed size of 0 before this; here it is 1.
    const std::uint64_t compressed = std::max<std::uint64_t>(m.compressed_size, 1);
    // "over " is added when the division leaves a remainder; 250 bytes over 2 compressed reads
    // "over 125 times".
    return no("stated size " + std::to_string(m.size) + " bytes, " +
              (m.size % compressed == 0 ? "" : "over ") + std::to_string(m.size / compressed) +
              " times its " + std::to_string(m.compressed_size) +
              " compressed bytes, beyond the limit of " + std::to_string(max_member_ratio) +
              " times");
  }
  // The budget is only consulted here; the caller takes the size from it once every check has
  // passed.
  if (!budget.allows(m.size))
    return no("stated size " + std::to_string(m.size) +
              " bytes would pass the archive's budget of " + std::to_string(budget.total()) +
              " bytes, " + std::to_string(budget.remaining()) + " left");
  return {};
}

member_data_result find_checked_data(const zip_archive& archive, const zip_member& member,
                                     const inflate_budget& budget) {
  zip_refusal refusal = check_member(archive, member, max_member_size);
  if (refusal.fault == zip_fault::none) refusal = check_inflation(archive, member, budget);
  if (refusal.fault != zip_fault::none) return {{}, refusal};
  return find_member_data(archive, member);
}

}  // namespace cdmg2csv::zip
