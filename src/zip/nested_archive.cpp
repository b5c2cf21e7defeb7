/*
 * Recognises the names of nested archives and bounds how deep nested archives may be opened.
 */
#include "zip/nested_archive.h"

#include "text_case.h"

#include <string>

namespace cdmg2csv::zip {

bool is_zip_name(std::string_view name) {
  return ends_with_but_case(name, zip_suffix);
}

zip_refusal check_nesting(const zip_archive& archive, const zip_member& member, int depth) {
  // A child opens at depth + 1, so a depth equal to the limit is refused.
  if (depth < max_nesting_depth) return {};
  return refuse(zip_fault::nested_too_deep, archive.name, member.path,
                "more than " + std::to_string(max_nesting_depth) + " archives deep");
}

}  // namespace cdmg2csv::zip
