// One budget of inflated bytes for an archive file and every archive nested
// in it: what it starts at, what each extraction takes, and where a zip of
// zips that would pass it is refused.
#include "zip/inflate_budget.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "zip/extract_member.h"
#include "zip/walk_archive.h"
#include "zip/zip_archive.h"
#include "zip/zip_writer.h"

namespace cdmg2csv::zip {
namespace {

using testing::make_zip;
using testing::test_member;
using testing::walk_archive_file;

constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;

TEST(InflateBudget, IsTheLargerOf64MiBAndAHundredTimesTheFile) {
  struct budget_case {
    std::uint64_t file_size;
    std::uint64_t total;
  };
  static_assert(min_inflate_budget == 64 * mebibyte && inflate_budget_ratio == 100);
  constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  const budget_case cases[] = {
      {0, 67'108'864},
      {671'088, 67'108'864},  // a hundred times is 67,108,800
      {671'089, 67'108'900},
      {std::uint64_t{4} << 30, 429'496'729'600},
      {largest / 100, largest / 100 * 100},
      {largest / 100 + 1, largest},  // a hundred times would not fit
      {largest, largest},
  };
  for (const budget_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.file_size) + " bytes");
    const inflate_budget budget(c.file_size);
    EXPECT_EQ(budget.total(), c.total);
    EXPECT_EQ(budget.remaining(), c.total);
  }
}

// A member's stated size is taken once its checks up front pass, whether its
// inflation then succeeds or not, and not when they refuse it. The CRC of
// "abc" is 352441c2 (zlib's crc32).
TEST(InflateBudget, ExtractionTakesTheStatedSizeOnceItsChecksPass) {
  struct take_case {
    const char* label;
    test_member member;
    std::uint64_t left;  // of the budget before the extraction
    const char* refusal;
    std::uint64_t left_after;
  };
  const test_member abc{.name = "CHAN001.V2", .content = "abc"};
  const take_case cases[] = {
      {"fits exactly", abc, 3, "", 0},
      {"a byte short", abc, 2,
       "t.zip: CHAN001.V2: too large (stated size 3 bytes would pass the archive's budget of "
       "67108864 bytes, 2 left)",
       2},
      {"refused by its local header, before inflating",
       {.name = "CHAN001.V2", .content = "abc", .local_name = "CHAN002.V2"},
       5,
       "t.zip: CHAN001.V2: corrupt (local header disagrees with the central directory)",
       5},
      {"refused by its CRC, after inflating",
       {.name = "CHAN001.V2", .content = "abc", .stated_crc = 1},
       5,
       "t.zip: CHAN001.V2: CRC mismatch (stored 00000001, computed 352441c2)",
       2},
  };
  for (const take_case& c : cases) {
    SCOPED_TRACE(c.label);
    const testing::test_archive made = make_zip({c.member});
    const open_result opened = open_archive("t.zip", made.bytes);
    ASSERT_TRUE(opened.ok()) << opened.refusal.message;
    inflate_budget budget(made.bytes.size());
    budget.take(budget.total() - c.left);
    const extract_result e = extract_member(opened.archive, opened.archive.members.at(0), budget);
    EXPECT_EQ(e.refusal.message, c.refusal);
    EXPECT_EQ(budget.remaining(), c.left_after);
  }
}

// `count` members of 1 MiB of empty lines each, named PREFIX00.V2 on: each
// under the ratio's exemption, together a bomb.
std::vector<test_member> mebibyte_members(const std::string& prefix, int count) {
  const std::string content = testing::blank_lines(mebibyte);
  std::vector<test_member> members;
  for (int i = 0; i < count; ++i) {
    std::string name = prefix;
    if (i < 10) name += '0';
    name.append(std::to_string(i)).append(".V2");
    members.push_back({.name = name, .content = content});
  }
  return members;
}

std::string zip_text(const std::vector<test_member>& members) {
  const std::vector<std::uint8_t> bytes = make_zip(members).bytes;
  return {bytes.begin(), bytes.end()};
}

// What a walk meets in the archive `shown` of 1 MiB members, `left` bytes
// of the budget remaining as it enters it: the members that fit read, those
// after refused.
void expect_members(std::vector<std::string>& seen, const std::string& shown,
                    const std::vector<test_member>& members, std::uint64_t& left) {
  for (const test_member& m : members) {
    if (left >= mebibyte) {
      seen.push_back(std::string(shown).append("/").append(m.name).append(": 1048576 bytes"));
      left -= mebibyte;
    } else {
      seen.push_back(std::string(shown)
                         .append(": ")
                         .append(m.name)
                         .append(": too large (stated size 1048576 bytes would pass the archive's "
                                 "budget of 67108864 bytes, ")
                         .append(std::to_string(left))
                         .append(" left)"));
    }
  }
}

bool refuses(const std::string& seen) {
  return seen.find(": too large (") != std::string::npos;
}

// Four archives deep, at the nesting limit, the innermost holding 70 MiB:
// each nested archive's size is taken on the way down, and the members
// after the 64 MiB are refused.
TEST(InflateBudget, ChainFourDeepIsRefusedAtTheMemberThatPassesIt) {
  const std::vector<test_member> volumes = mebibyte_members("m", 70);
  const std::string level4 = zip_text(volumes);
  const std::string level3 = zip_text({{.name = "level4.zip", .content = level4}});
  const std::string level2 = zip_text({{.name = "level3.zip", .content = level3}});
  const testing::test_archive top = make_zip({{.name = "level2.zip", .content = level2}});
  ASSERT_LT(top.bytes.size(), 671'088u) << "the budget would be more than its floor";
  static_assert(max_nesting_depth == 4);

  std::uint64_t left = min_inflate_budget - level2.size() - level3.size() - level4.size();
  std::vector<std::string> expected;
  expect_members(expected, "top.zip/level2.zip/level3.zip/level4.zip", volumes, left);
  ASSERT_TRUE(!refuses(expected.front()) && refuses(expected.back()))
      << "the case no longer passes its budget partway";
  EXPECT_EQ(walk_archive_file("top.zip", top.bytes), expected);
}

// Two nested archives of 40 MiB each: either alone is read whole, but they
// share the file's budget, and the second is refused where the two pass it.
TEST(InflateBudget, NestedArchivesShareTheFileBudget) {
  const std::vector<test_member> a_volumes = mebibyte_members("a", 40);
  const std::vector<test_member> b_volumes = mebibyte_members("b", 40);
  const test_member a{.name = "a.zip", .content = zip_text(a_volumes)};
  const test_member b{.name = "b.zip", .content = zip_text(b_volumes)};
  struct share_case {
    const char* label;
    std::vector<test_member> archives;
    std::vector<const std::vector<test_member>*> volumes;
    bool passes_budget;
  };
  const share_case cases[] = {
      {"a alone", {a}, {&a_volumes}, false},
      {"b alone", {b}, {&b_volumes}, false},
      {"a then b", {a, b}, {&a_volumes, &b_volumes}, true},
  };
  for (const share_case& c : cases) {
    SCOPED_TRACE(c.label);
    const testing::test_archive top = make_zip(c.archives);
    ASSERT_LT(top.bytes.size(), 671'088u) << "the budget would be more than its floor";
    std::uint64_t left = min_inflate_budget;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.archives.size(); ++i) {
      left -= c.archives[i].content.size();
      expect_members(expected, "top.zip/" + c.archives[i].name, *c.volumes[i], left);
    }
    ASSERT_EQ(refuses(expected.back()), c.passes_budget);
    const std::vector<std::string> seen = walk_archive_file("top.zip", top.bytes);
    EXPECT_EQ(seen, expected);
  }
}

}  // namespace
}  // namespace cdmg2csv::zip
