// Fuzzes the zip reader: opens the input as an archive, lists it, peeks at
// every member and extracts it with a small limit, within one budget for
// the input, opening a member named .zip as an archive in turn. A refusal
// is an expected outcome; a crash, a sanitizer report, a peek or an
// extraction that disagrees with the listing, or the two with each other,
// is a finding.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zip/extract_member.h"
#include "zip/inflate_budget.h"
#include "zip/nested_archive.h"
#include "zip/peek_member.h"
#include "zip/zip_archive.h"

namespace {

constexpr std::uint64_t fuzz_member_limit = std::uint64_t{1} << 20;
constexpr std::size_t fuzz_peek_bytes = 256;

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

void check_refusal(const cdmg2csv::zip::zip_refusal& refusal, const std::string& archive) {
  if (refusal.message.rfind(archive + ": ", 0) != 0)
    finding("a refusal that does not name its archive: " + refusal.message);
}

void read_archive(const std::string& name, cdmg2csv::zip::byte_span bytes, int depth,
                  cdmg2csv::zip::inflate_budget& budget) {
  using namespace cdmg2csv::zip;
  const open_result opened = open_archive(name, bytes);
  if (!opened.ok()) return check_refusal(opened.refusal, name);
  for (const zip_member& m : opened.archive.members) {
    const peek_result peeked = peek_member(opened.archive, m, fuzz_peek_bytes, budget);
    if (!peeked.ok()) {
      check_refusal(peeked.refusal, name);
    } else if (peeked.bytes.size() != std::min<std::uint64_t>(m.size, fuzz_peek_bytes)) {
      finding(name + ": " + m.path + ": peeked a size other than asked");
    }
    // Within the budget where the member is small enough to be cheap, else
    // the limit refuses it as before.
    const bool budgeted = m.size <= fuzz_member_limit;
    const extract_result e = budgeted ? extract_member(opened.archive, m, budget)
                                      : extract_member(opened.archive, m, fuzz_member_limit);
    if (!e.ok()) {
      check_refusal(e.refusal, name);
      continue;
    }
    if (e.bytes.size() != m.size || m.size > fuzz_member_limit)
      finding(name + ": " + m.path + ": extracted a size other than listed");
    // The peek refuses no more than the extraction, whose budget was smaller.
    if (budgeted && !peeked.ok())
      finding(name + ": " + m.path + ": extracted, but its peek was refused");
    if (peeked.ok() && !std::equal(peeked.bytes.begin(), peeked.bytes.end(), e.bytes.begin()))
      finding(name + ": " + m.path + ": peeked bytes other than the extraction's first");
    if (is_zip_name(m.path) && check_nesting(opened.archive, m, depth).fault == zip_fault::none)
      read_archive(name + "/" + m.path, e.bytes, depth + 1, budget);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cdmg2csv::zip::inflate_budget budget(size);
  read_archive("fuzz.zip", {data, size}, 1, budget);
  return 0;
}
