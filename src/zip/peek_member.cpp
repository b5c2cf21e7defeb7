/*
 * Reads a member's first bytes without extracting it. It runs the same up-front checks as
 * extraction, then finds the data through the local header, then copies or partly inflates it into
 * a buffer of the asked length. The overload without a budget calls the budgeted one with a budget
 * too large to run out.
 */
#include "zip/peek_member.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

#include "zip/check_member.h"
#include "zip/inflate_member.h"
#include "zip/zip_format.h"

namespace cdmg2csv::zip {

peek_result peek_member(const zip_archive& archive, const zip_member& member, std::size_t max_bytes,
                        inflate_budget& budget) {
  const auto refused = [&](zip_fault fault, std::string_view detail) {
    return peek_result{{}, refuse(fault, archive.name, member.path, detail)};
  };
  try {
    // The member's size plays no part: only the bytes asked for are read.
    const zip_refusal refusal =
        check_member(archive, member, std::numeric_limits<std::uint64_t>::max());
    if (refusal.fault != zip_fault::none) return {{}, refusal};
    const member_data_result found = find_member_data(archive, member);
    if (found.refusal.fault != zip_fault::none) return {{}, found.refusal};
    // Keeps the buffer to what was asked: peeking a 5 MB member with max_bytes 4096 gives 4096
    // bytes, and a 100-byte member gives 100.
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(member.size, max_bytes));
    // Taken before reading, so it is charged even if the inflation below then fails.
    budget.take(length);
    peek_result result;
    result.bytes.resize(length);
    if (member.method == method_stored) {
      std::copy_n(found.data.begin(), length, result.bytes.begin());
    } else if (const inflate_outcome outcome = inflate_prefix(found.data, result.bytes);
               outcome != inflate_outcome::complete) {
      return refused(inflate_fault(outcome), inflate_fault_text(outcome));
    }
    return result;
  } catch (const std::bad_alloc&) {
    // The result's resize is where the asked length is allocated, so the message names that size.
    return refused(zip_fault::out_of_memory, std::to_string(max_bytes) + " bytes");
  }
}

peek_result peek_member(const zip_archive& archive, const zip_member& member,
                        std::size_t max_bytes) {
  // The budget of the largest file there could be, which allows any size.
  inflate_budget unbounded(std::numeric_limits<std::uint64_t>::max());
  return peek_member(archive, member, max_bytes, unbounded);
}

}  // namespace cdmg2csv::zip
