// A member that states more than a hundred times its compressed size is a
// bomb unless it is small: refused on its stated sizes, before any of it is
// inflated. Where a row needs its ratio exact, zeros after the deflate
// stream set the compressed size (the writer's pad_data).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zip/allocation_count.h"
#include "zip/extract_member.h"
#include "zip/inflate_budget.h"
#include "zip/print_fault.h"
#include "zip/zip_archive.h"
#include "zip/zip_writer.h"

namespace cdmg2csv::zip {
namespace {

using testing::blank_lines;
using testing::make_zip;

constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;

TEST(MemberRatio, RatioIsJudgedOnStatedSizesSmallMembersExempt) {
  struct ratio_case {
    const char* label;
    std::string content;
    std::size_t compressed;  // padded to; 0 leaves the stream as deflated
    const char* refusal;     // "" if the member extracts
  };
  static_assert(max_member_ratio == 100 && ratio_exempt_size == mebibyte);
  const ratio_case cases[] = {
      {"a hundred times exactly", blank_lines(2'000'000), 20'000, ""},
      {"a byte more than a hundred times", blank_lines(2'000'001), 20'000,
       "t.zip: blank.V2: too large (stated size 2000001 bytes, over 100 times its 20000 "
       "compressed bytes, beyond the limit of 100 times)"},
      {"a whole ratio past the limit", blank_lines(2'100'000), 20'000,
       "t.zip: blank.V2: too large (stated size 2100000 bytes, 105 times its 20000 compressed "
       "bytes, beyond the limit of 100 times)"},
      {"1 MiB, at any ratio", blank_lines(mebibyte), 0, ""},
      {"a byte past 1 MiB", blank_lines(mebibyte + 1), 10'000,
       "t.zip: blank.V2: too large (stated size 1048577 bytes, over 104 times its 10000 "
       "compressed bytes, beyond the limit of 100 times)"},
  };
  for (const ratio_case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::size_t deflated = testing::raw_deflate(c.content).size();
    ASSERT_TRUE(c.compressed == 0 || deflated <= c.compressed);
    const std::size_t pad = c.compressed == 0 ? 0 : c.compressed - deflated;
    const testing::test_archive made =
        make_zip({{.name = "blank.V2", .content = c.content, .pad_data = pad}});
    const open_result opened = open_archive("t.zip", made.bytes);
    ASSERT_TRUE(opened.ok()) << opened.refusal.message;
    inflate_budget budget(made.bytes.size());
    const extract_result e = extract_member(opened.archive, opened.archive.members.at(0), budget);
    EXPECT_EQ(e.refusal.message, c.refusal);
    EXPECT_EQ(e.bytes.size(), e.ok() ? c.content.size() : 0);
  }
}

// 64 MiB of empty lines deflate to some 65 KB: a zip of that size could
// otherwise make its reader allocate and inflate a thousand times more.
TEST(MemberRatio, BombOfBlankLinesIsRefusedBeforeAnyInflation) {
  const std::uint64_t stated = 64 * mebibyte;
  const testing::test_archive made =
      make_zip({{.name = "blank.V2", .content = blank_lines(stated)}});
  ASSERT_LT(made.bytes.size(), 100'000u);
  const open_result opened = open_archive("bomb.zip", made.bytes);
  ASSERT_TRUE(opened.ok()) << opened.refusal.message;
  const zip_member& m = opened.archive.members.at(0);
  inflate_budget budget(made.bytes.size());
  std::size_t largest = 0;
  extract_result e;
  {
    const testing::allocation_count count;
    e = extract_member(opened.archive, m, budget);
    largest = count.largest();
  }
  EXPECT_EQ(e.refusal.fault, zip_fault::too_large);
  EXPECT_EQ(e.refusal.message, "bomb.zip: blank.V2: too large (stated size 67108864 bytes, over " +
                                   std::to_string(stated / m.compressed_size) + " times its " +
                                   std::to_string(m.compressed_size) +
                                   " compressed bytes, beyond the limit of 100 times)");
  EXPECT_LT(largest, 4096u) << "allocated as if to inflate";
  EXPECT_EQ(budget.remaining(), budget.total()) << "took from the budget";
}

// What a station's zip holds: columns of numbers that deflate to about a
// quarter, larger than the exemption.
TEST(MemberRatio, VolumeOfNumbersIsAccepted) {
  const std::string volume = testing::volume_columns(30'000);
  const testing::test_archive made = make_zip({{.name = "CHAN001.V2", .content = volume}});
  const open_result opened = open_archive("station.zip", made.bytes);
  ASSERT_TRUE(opened.ok()) << opened.refusal.message;
  const zip_member& m = opened.archive.members.at(0);
  ASSERT_GT(m.size, ratio_exempt_size);
  const double ratio = static_cast<double>(m.size) / static_cast<double>(m.compressed_size);
  ASSERT_GT(ratio, 3.0);
  ASSERT_LT(ratio, 5.0);
  inflate_budget budget(made.bytes.size());
  const extract_result e = extract_member(opened.archive, m, budget);
  ASSERT_TRUE(e.ok()) << e.refusal.message;
  EXPECT_EQ(std::string(e.bytes.begin(), e.bytes.end()), volume);
}

}  // namespace
}  // namespace cdmg2csv::zip
