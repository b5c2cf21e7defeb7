#include "zip/check_member.h"

#include <string>

#include "zip/member_path.h"
#include "zip/zip_format.h"

namespace cdmg2csv::zip {

zip_refusal check_member(const zip_archive& archive, const zip_member& m, std::uint64_t limit) {
  const auto no = [&](zip_fault fault, std::string_view detail) {
    return refuse(fault, archive.name, m.path, detail);
  };
  if (const std::string_view why = path_escape(m.path); !why.empty())
    return no(zip_fault::unsafe_path, why);
  if (m.flags & flag_strong_encryption) return no(zip_fault::encrypted, "strong encryption");
  if (m.flags & flag_encrypted) return no(zip_fault::encrypted, {});
  if (m.method != method_stored && m.method != method_deflated)
    return no(zip_fault::unsupported_method, "method " + std::to_string(m.method));
  if (m.size > limit)
    return no(zip_fault::too_large, "stated size " + std::to_string(m.size) +
                                        " bytes, beyond the limit of " + std::to_string(limit));
  if (m.method == method_stored && m.compressed_size != m.size)
    return no(zip_fault::corrupt, "stored member whose two sizes differ");
  if (m.method == method_deflated && m.size / max_deflate_ratio > m.compressed_size)
    return no(zip_fault::corrupt, "stated size " + std::to_string(m.size) +
                                      " bytes, more than its compressed bytes can inflate to");
  return {};
}

}  // namespace cdmg2csv::zip
