// Fuzzes the zip reader: opens the input as an archive, lists it, and
// extracts every member with a small limit, opening a member named .zip as
// an archive in turn. A refusal is an expected outcome; a crash, a
// sanitizer report, or an extraction that disagrees with the listing is a
// finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zip/extract_member.h"
#include "zip/nested_archive.h"
#include "zip/zip_archive.h"

namespace {

constexpr std::uint64_t fuzz_member_limit = std::uint64_t{1} << 20;

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

void check_refusal(const cdmg2csv::zip::zip_refusal& refusal, const std::string& archive) {
  if (refusal.message.rfind(archive + ": ", 0) != 0)
    finding("a refusal that does not name its archive: " + refusal.message);
}

void read_archive(const std::string& name, cdmg2csv::zip::byte_span bytes, int depth) {
  using namespace cdmg2csv::zip;
  const open_result opened = open_archive(name, bytes);
  if (!opened.ok()) return check_refusal(opened.refusal, name);
  for (const zip_member& m : opened.archive.members) {
    const extract_result e = extract_member(opened.archive, m, fuzz_member_limit);
    if (!e.ok()) {
      check_refusal(e.refusal, name);
      continue;
    }
    if (e.bytes.size() != m.size || m.size > fuzz_member_limit)
      finding(name + ": " + m.name + ": extracted a size other than listed");
    if (is_zip_name(m.name) && check_nesting(opened.archive, m, depth).fault == zip_fault::none)
      read_archive(name + "/" + m.name, e.bytes, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  read_archive("fuzz.zip", {data, size}, 1);
  return 0;
}
