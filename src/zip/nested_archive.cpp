#include "zip/nested_archive.h"

#include <string>

namespace cdmg2csv::zip {

namespace {

constexpr std::string_view zip_suffix = ".zip";

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool is_zip_name(std::string_view name) {
  if (name.size() < zip_suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - zip_suffix.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (lower(tail[i]) != zip_suffix[i]) return false;
  return true;
}

zip_refusal check_nesting(const zip_archive& archive, const zip_member& member, int depth) {
  if (depth < max_nesting_depth) return {};
  return refuse(zip_fault::nested_too_deep, archive.name, member.path,
                "more than " + std::to_string(max_nesting_depth) + " archives deep");
}

}  // namespace cdmg2csv::zip
