/*
 * Extracts one member's content into a buffer of its stated size, then checks its CRC-32. Both
 * public forms refuse through check_member and find_member_data before extract_checked copies or
 * inflates. The budget form also applies check_inflation and charges the budget. std::bad_alloc is
 * caught and turned into an out_of_memory refusal rather than thrown.
 */
#include "zip/extract_member.h"

#include <algorithm>
#include <new>
#include <string>

#include "zip/check_member.h"
#include "zip/find_member_data.h"
#include "zip/inflate_member.h"
#include "zip/zip_format.h"

namespace cdmg2csv::zip {

namespace {

extract_result refused(const zip_archive& archive, const zip_member& member, zip_fault fault,
                       std::string_view detail) {
  return {{}, refuse(fault, archive.name, member.path, detail)};
}

extract_result extract_checked(const zip_archive& archive, const zip_member& m, byte_span data) {
  extract_result result;
  // The only allocation for the content; inflate_member fills this buffer and is never given more
  // room than the stated size.
  result.bytes.resize(static_cast<std::size_t>(m.size));
  if (m.method == method_stored) {
    std::copy(data.begin(), data.end(), result.bytes.begin());
  } else if (const inflate_outcome outcome = inflate_member(data, result.bytes);
             outcome != inflate_outcome::complete) {
    return refused(archive, m, inflate_fault(outcome), inflate_fault_text(outcome));
  }
  // The CRC-32 is computed over the whole buffer, whether it was copied or inflated.
  if (const std::uint32_t crc = crc32_of(result.bytes); crc != m.crc32)
    return refused(archive, m, zip_fault::crc_mismatch,
                   "stored " + hex(m.crc32, 8) + ", computed " + hex(crc, 8));
  return result;
}

}  // namespace

extract_result extract_member(const zip_archive& archive, const zip_member& member,
                              std::uint64_t limit) {
  try {
    // This form runs no ratio or budget check, only check_member against the given limit.
    if (zip_refusal r = check_member(archive, member, limit); r.fault != zip_fault::none)
      return {{}, r};
    const member_data_result found = find_member_data(archive, member);
    if (found.refusal.fault != zip_fault::none) return {{}, found.refusal};
    return extract_checked(archive, member, found.data);
  } catch (const std::bad_alloc&) {
    return refused(archive, member, zip_fault::out_of_memory,
                   std::to_string(member.size) + " bytes");
  }
}

extract_result extract_member(const zip_archive& archive, const zip_member& member,
                              inflate_budget& budget) {
  try {
    const member_data_result found = find_checked_data(archive, member, budget);
    if (found.refusal.fault != zip_fault::none) return {{}, found.refusal};
    // Charged before inflation, so a member whose inflation or CRC then fails still uses up its
    // share of the budget.
    budget.take(member.size);
    return extract_checked(archive, member, found.data);
  } catch (const std::bad_alloc&) {
    return refused(archive, member, zip_fault::out_of_memory,
                   std::to_string(member.size) + " bytes");
  }
}

}  // namespace cdmg2csv::zip
