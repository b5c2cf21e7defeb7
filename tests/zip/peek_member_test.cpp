// A member's first bytes, read without extracting it whole: exactly those
// bytes, the refusals extraction makes up front, and no more cost than the
// bytes asked for, however large the member states itself.
#include "zip/peek_member.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "zip/allocation_count.h"
#include "zip/extract_member.h"
#include "zip/print_fault.h"
#include "zip/zip_archive.h"
#include "zip/zip_format.h"
#include "zip/zip_writer.h"

namespace cdmg2csv::zip {
namespace {

using testing::make_zip;
using testing::patch;
using testing::test_archive;
using testing::test_member;

constexpr std::size_t first_line = 300;  // what a caller peeks at

std::string text_of(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

const std::string& columns() {
  static const std::string text = testing::volume_columns(2000);
  return text;
}

TEST(PeekMember, GivesTheFirstBytesAndTakesOnlyThose) {
  struct peek_case {
    const char* label;
    test_member member;
    std::size_t max_bytes;
  };
  const peek_case cases[] = {
      {"deflated, longer than the peek", {.name = "a.V2", .content = columns()}, first_line},
      {"stored, longer than the peek",
       {.name = "a.V2", .content = columns(), .method = method_stored},
       first_line},
      {"deflated, shorter than the peek", {.name = "a.V2", .content = "abc"}, first_line},
      {"stored, shorter than the peek",
       {.name = "a.V2", .content = "abc", .method = method_stored},
       first_line},
      {"deflated, as long as the peek", {.name = "a.V2", .content = columns().substr(0, 300)}, 300},
      {"empty", {.name = "a.V2", .content = ""}, first_line},
      {"a peek of nothing", {.name = "a.V2", .content = columns()}, 0},
      {"a peek of one byte", {.name = "a.V2", .content = columns()}, 1},
      {"zip64 with a data descriptor",
       {.name = "a.V2", .content = columns(), .zip64 = true, .data_descriptor = true},
       first_line},
  };
  for (const peek_case& c : cases) {
    SCOPED_TRACE(c.label);
    const test_archive made = make_zip({c.member});
    const open_result opened = open_archive("t.zip", made.bytes);
    ASSERT_TRUE(opened.ok()) << opened.refusal.message;
    const zip_member& m = opened.archive.members.at(0);
    const std::string first = c.member.content.substr(0, c.max_bytes);
    inflate_budget budget(made.bytes.size());
    const peek_result peeked = peek_member(opened.archive, m, c.max_bytes, budget);
    ASSERT_TRUE(peeked.ok()) << peeked.refusal.message;
    EXPECT_EQ(text_of(peeked.bytes), first);
    EXPECT_EQ(budget.total() - budget.remaining(), first.size());
    const peek_result unbudgeted = peek_member(opened.archive, m, c.max_bytes);
    ASSERT_TRUE(unbudgeted.ok()) << unbudgeted.refusal.message;
    EXPECT_EQ(text_of(unbudgeted.bytes), first);
  }
}

// Each member refused before any of it is read: a peek refuses it as the
// extraction does, with the same message, and takes nothing.
TEST(PeekMember, RefusesWhatExtractionRefusesUpFront) {
  struct up_front_case {
    const char* label;
    test_member member;
    std::function<void(test_archive&)> hostile;  // a patch, if any
    std::uint64_t left = 0;                      // of the budget; 0 leaves it whole
  };
  const test_member volume{.name = "a.V2", .content = columns()};
  const auto with = [&](const std::function<void(test_member&)>& change) {
    test_member m = volume;
    change(m);
    return m;
  };
  const auto no_patch = [](test_archive&) {};
  const up_front_case cases[] = {
      {"parent folder", with([](auto& m) { m.name = "..\\a.V2"; }), no_patch},
      {"a drive", with([](auto& m) { m.name = "C:"; }), no_patch},
      {"encrypted", with([](auto& m) { m.flags = flag_encrypted; }), no_patch},
      {"method 12", with([](auto& m) { m.method = 12; }), no_patch},
      {"stored sizes differ", with([](auto& m) {
         m.method = method_stored;
         m.stated_size = 5;
       }),
       no_patch},
      {"local header elsewhere", volume,
       [](test_archive& a) { patch(a.bytes, a.directory_offset + central_local_offset, 1, 4); }},
      {"local name differs", with([](auto& m) { m.local_name = "b.V2"; }), no_patch},
      {"local header encrypted", volume,
       [](test_archive& a) {
         patch(a.bytes, a.local_offsets[0] + local_flags, flag_encrypted, 2);
       }},
      {"data past the end", with([](auto& m) { m.data_descriptor = true; }),
       [](test_archive& a) {
         patch(a.bytes, a.directory_offset + central_compressed_size, 0x7fff0000, 4);
       }},
  };
  for (const up_front_case& c : cases) {
    SCOPED_TRACE(c.label);
    test_archive made = make_zip({c.member});
    c.hostile(made);
    const open_result opened = open_archive("t.zip", made.bytes);
    ASSERT_TRUE(opened.ok()) << opened.refusal.message;
    const zip_member& m = opened.archive.members.at(0);
    inflate_budget extract_budget(made.bytes.size());
    inflate_budget peek_budget(made.bytes.size());
    if (c.left != 0) {
      extract_budget.take(extract_budget.total() - c.left);
      peek_budget.take(peek_budget.total() - c.left);
    }
    const extract_result extracted = extract_member(opened.archive, m, extract_budget);
    ASSERT_FALSE(extracted.ok());
    const peek_result peeked = peek_member(opened.archive, m, first_line, peek_budget);
    EXPECT_EQ(peeked.refusal.fault, extracted.refusal.fault);
    EXPECT_EQ(peeked.refusal.message, extracted.refusal.message);
    EXPECT_TRUE(peeked.bytes.empty());
    EXPECT_EQ(peek_budget.remaining(), extract_budget.remaining()) << "took from the budget";
  }
}

// What only inflating a member whole could cost (its ratio, the budget) is
// no reason to refuse a look at its first bytes: a member those show is no
// volume is passed over, and one that is meets the limits when extracted.
TEST(PeekMember, TheMembersSizePlaysNoPart) {
  struct size_case {
    const char* label;
    test_member member;
    std::uint64_t left = 0;  // of the budget, when not 0
  };
  const size_case cases[] = {
      {"a bomb's ratio", {.name = "a.bin", .content = testing::blank_lines(2 << 20)}},
      {"beyond the budget", {.name = "a.V2", .content = std::string(4000, 'v')}, 1000},
  };
  for (const size_case& c : cases) {
    SCOPED_TRACE(c.label);
    test_archive made = make_zip({c.member});
    const open_result opened = open_archive("t.zip", made.bytes);
    ASSERT_TRUE(opened.ok()) << opened.refusal.message;
    const zip_member& m = opened.archive.members.at(0);
    inflate_budget budget(made.bytes.size());
    if (c.left != 0) budget.take(budget.total() - c.left);
    inflate_budget extract_budget = budget;
    EXPECT_FALSE(extract_member(opened.archive, m, extract_budget).ok());
    const peek_result peeked = peek_member(opened.archive, m, first_line, budget);
    ASSERT_TRUE(peeked.ok()) << peeked.refusal.message;
    EXPECT_EQ(std::string(peeked.bytes.begin(), peeked.bytes.end()),
              c.member.content.substr(0, first_line));
  }
}

// A stream that fails before the bytes asked for is refused; one that
// fails only after them is not read that far.
TEST(PeekMember, JudgesTheStreamAsFarAsItsBytes) {
  struct stream_case {
    const char* label;
    test_member member;
    std::size_t max_bytes;
    const char* refusal;  // "" if the peek gives the first bytes
  };
  const std::size_t stream = testing::raw_deflate(columns()).size();
  const stream_case cases[] = {
      {"cut near its end", {.name = "a.V2", .content = columns(), .cut_data = 100}, first_line, ""},
      {"cut before the bytes",
       {.name = "a.V2", .content = columns(), .cut_data = stream / 2},
       columns().size() - 1,
       "t.zip: a.V2: truncated (deflate stream ends early)"},
      {"ending before its stated size",
       {.name = "a.V2", .content = "abc", .stated_size = 400},
       first_line,
       "t.zip: a.V2: corrupt (inflates to less than its stated size)"},
  };
  for (const stream_case& c : cases) {
    SCOPED_TRACE(c.label);
    const test_archive made = make_zip({c.member});
    const open_result opened = open_archive("t.zip", made.bytes);
    ASSERT_TRUE(opened.ok()) << opened.refusal.message;
    const peek_result peeked =
        peek_member(opened.archive, opened.archive.members.at(0), c.max_bytes);
    EXPECT_EQ(peeked.refusal.message, c.refusal);
    if (peeked.ok()) {
      EXPECT_EQ(text_of(peeked.bytes), c.member.content.substr(0, c.max_bytes));
    }
  }
}

// 64 MiB of empty lines, padded to a ratio of 100 so that no check up front
// refuses them: a peek costs its few hundred bytes, as if the member were
// short, while the extraction must allocate the whole.
TEST(PeekMember, PeekOfABombCostsOnlyTheBytesAsked) {
  const std::uint64_t stated = std::uint64_t{64} << 20;
  const std::string blank = testing::blank_lines(stated);
  const std::size_t stream = testing::raw_deflate(blank).size();
  const std::size_t compressed = stated / max_member_ratio + 1;
  const test_archive made =
      make_zip({{.name = "blank.V2", .content = blank, .pad_data = compressed - stream}});
  const open_result opened = open_archive("bomb.zip", made.bytes);
  ASSERT_TRUE(opened.ok()) << opened.refusal.message;
  const zip_member& m = opened.archive.members.at(0);
  inflate_budget budget(made.bytes.size());
  std::size_t largest = 0;
  std::size_t total = 0;
  peek_result peeked;
  {
    const testing::allocation_count count;
    peeked = peek_member(opened.archive, m, first_line, budget);
    largest = count.largest();
    total = count.total();
  }
  ASSERT_TRUE(peeked.ok()) << peeked.refusal.message;
  EXPECT_EQ(text_of(peeked.bytes), blank.substr(0, first_line));
  EXPECT_EQ(largest, first_line);
  EXPECT_EQ(total, first_line);
  EXPECT_EQ(budget.total() - budget.remaining(), first_line);
  // The same member extracted: the peek's case is not one no extraction costs.
  const testing::allocation_count count;
  const extract_result extracted = extract_member(opened.archive, m, budget);
  ASSERT_TRUE(extracted.ok()) << extracted.refusal.message;
  EXPECT_GE(count.largest(), stated);
}

}  // namespace
}  // namespace cdmg2csv::zip
