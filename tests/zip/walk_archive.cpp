#include "zip/walk_archive.h"

#include "zip/extract_member.h"
#include "zip/inflate_budget.h"
#include "zip/nested_archive.h"
#include "zip/zip_archive.h"

namespace cdmg2csv::zip::testing {

namespace {

constexpr std::size_t longest_content_shown = 64;

void walk(const std::string& name, byte_span bytes, int depth, inflate_budget& budget,
          std::vector<std::string>& seen) {
  const open_result opened = open_archive(name, bytes);
  if (!opened.ok()) return seen.push_back(opened.refusal.message);
  for (const zip_member& m : opened.archive.members) {
    if (m.is_folder) continue;
    if (is_zip_name(m.path)) {
      const zip_refusal deep = check_nesting(opened.archive, m, depth);
      if (deep.fault != zip_fault::none) {
        seen.push_back(deep.message);
        continue;
      }
    }
    const extract_result e = extract_member(opened.archive, m, budget);
    const std::string path = name + "/" + m.path;
    if (!e.ok()) {
      seen.push_back(e.refusal.message);
    } else if (is_zip_name(m.path)) {
      walk(path, e.bytes, depth + 1, budget, seen);
    } else if (e.bytes.size() > longest_content_shown) {
      seen.push_back(path + ": " + std::to_string(e.bytes.size()) + " bytes");
    } else {
      seen.push_back(path + " = " + std::string(e.bytes.begin(), e.bytes.end()));
    }
  }
}

}  // namespace

std::vector<std::string> walk_archive_file(const std::string& name, byte_span bytes) {
  inflate_budget budget(bytes.size());
  std::vector<std::string> seen;
  walk(name, bytes, 1, budget, seen);
  return seen;
}

}  // namespace cdmg2csv::zip::testing
