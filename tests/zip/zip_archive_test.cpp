// Listing and extraction of valid archives made by the test writer: every
// member's listed facts and its bytes, exactly. Expected sizes and CRCs are
// the content's own, computed by zlib in the writer.
#include "zip/zip_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "zip/extract_member.h"
#include "zip/zip_format.h"
#include "zip/zip_writer.h"

namespace cdmg2csv::zip {
namespace {

using testing::archive_options;
using testing::make_zip;
using testing::test_member;

// Computed straight from zlib, seeded with 0, so the expected CRC does not pass through the reader
// under test; the writer computes its CRCs the same way.
std::uint32_t crc_of(const std::string& text) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// Compressible text, like a volume's fixed-width columns.
std::string columns(int rows) {
  std::string text;
  // Every row shares one fixed prefix and differs only in its number, so the text deflates well:
  // columns(2) gives two rows whose numbers are 0 and 1, each ending in CR LF.
  for (int i = 0; i < rows; ++i) text += "  -0.01270   0.00410  " + std::to_string(i) + "\r\n";
  return text;
}

// One table row: the label names the case in failure output, the members go to make_zip in order,
// and the options shape the end records.
struct listing_case {
  const char* label;
  std::vector<test_member> members;
  archive_options options;
};

// Members with no method given are deflated (method 8), and method 0 stores them. Every name is
// non-empty, which the folder check's back() requires.
const listing_case listing_cases[] = {
    {"one stored member", {{.name = "CHAN001.V2", .content = "stored text\n", .method = 0}}, {}},
    {"one deflated member", {{.name = "CHAN001.V2", .content = columns(200)}}, {}},
    {"empty members, stored and deflated",
     {{.name = "a", .content = "", .method = 0}, {.name = "b", .content = ""}},
     {}},
    {"members under a folder",
     {{.name = "CE89146/", .content = "", .method = 0},
      {.name = "CE89146/CHAN001.V2", .content = columns(50)},
      {.name = "CE89146/CHAN001.V3", .content = columns(7), .method = 0}},
     {}},
    {"data descriptor",
     {{.name = "CHAN001.V2", .content = columns(30), .data_descriptor = true},
      {.name = "CHAN002.V2", .content = "x", .method = 0, .data_descriptor = true}},
     {}},
    {"zip64 extra fields",
     {{.name = "CHAN001.V2", .content = columns(30), .zip64 = true},
      {.name = "CHAN001.V3", .content = "abc", .method = 0, .zip64 = true}},
     {}},
    {"zip64 end records", {{.name = "CHAN001.V2", .content = columns(9)}}, {.zip64_end = true}},
    {"zip64 everywhere, with data descriptors",
     {{.name = "CHAN001.V2", .content = columns(9), .zip64 = true, .data_descriptor = true}},
     {.zip64_end = true}},
    {"a comment", {{.name = "x.V2", .content = "1"}}, {.comment = "station CE89146"}},
    {"the longest comment",
     {{.name = "x.V2", .content = "1"}},
     {.comment = std::string(max_comment_length, 'c')}},
    // A scan back from the end meets the comment's signature first.
    {"a comment holding an end signature",
     {{.name = "x.V2", .content = "1"}},
     {.comment = std::string("PK\x05\x06", 4) + std::string(30, 'z')}},
    {"no members", {}, {}},
};

// Opens each case's archive and checks listing entry i against member i given to the writer, so
// the reader must keep central directory order. Each member is then extracted with the default
// limit and compared byte for byte.
TEST(ZipArchive, ListsAndExtractsEveryMember) {
  for (const listing_case& c : listing_cases) {
    SCOPED_TRACE(c.label);
    const testing::test_archive made = make_zip(c.members, c.options);
    const open_result opened = open_archive("test.zip", made.bytes);
    ASSERT_TRUE(opened.ok()) << opened.refusal.message;
    EXPECT_EQ(opened.archive.name, "test.zip");
    // Asserted first so that the loop below never indexes past the listing.
    ASSERT_EQ(opened.archive.members.size(), c.members.size());
    for (std::size_t i = 0; i < c.members.size(); ++i) {
      const test_member& want = c.members[i];
      const zip_member& got = opened.archive.members[i];
      SCOPED_TRACE(want.name);
      EXPECT_EQ(got.name, want.name);
      EXPECT_EQ(got.size, want.content.size());
      EXPECT_EQ(got.crc32, crc_of(want.content));
      EXPECT_EQ(got.method, want.method);
      // The writer adds the data descriptor flag, expected here as 8, only when data_descriptor is
      // set, and every member in the table leaves its own flags at 0.
      EXPECT_EQ(got.flags, want.data_descriptor ? 8 : 0);
      EXPECT_EQ(got.local_header_offset, made.local_offsets[i]);
      EXPECT_EQ(got.is_folder, want.name.back() == '/');
      // Only a stored member's compressed size is known beforehand, and it equals the content
      // size. Deflated sizes are checked in the next test.
      if (want.method == 0) {
        EXPECT_EQ(got.compressed_size, want.content.size());
      }
      const extract_result extracted = extract_member(opened.archive, got);
      ASSERT_TRUE(extracted.ok()) << extracted.refusal.message;
      EXPECT_EQ(std::string(extracted.bytes.begin(), extracted.bytes.end()), want.content);
    }
  }
}

TEST(ZipArchive, DeflatedSizeIsTheStreamLength) {
  const std::string content = columns(100);
  const testing::test_archive made = make_zip({{.name = "a", .content = content}});
  const open_result opened = open_archive("test.zip", made.bytes);
  ASSERT_TRUE(opened.ok()) << opened.refusal.message;
  // The writer emits raw_deflate's output with no padding, so the listed size must equal that
  // stream's length. columns(100) compresses, so the size is also below the content size.
  EXPECT_EQ(opened.archive.members[0].compressed_size, testing::raw_deflate(content).size());
  EXPECT_LT(opened.archive.members[0].compressed_size, content.size());
}

TEST(ZipArchive, MemberAtTheLimitExtracts) {
  const std::string content(1000, 'a');
  const testing::test_archive made = make_zip({{.name = "a", .content = content}});
  const open_result opened = open_archive("test.zip", made.bytes);
  ASSERT_TRUE(opened.ok()) << opened.refusal.message;
  // A limit of 1000 for exactly 1000 bytes still extracts, so a member whose size equals the limit
  // is accepted.
  const extract_result extracted = extract_member(opened.archive, opened.archive.members[0], 1000);
  ASSERT_TRUE(extracted.ok()) << extracted.refusal.message;
  EXPECT_EQ(extracted.bytes.size(), 1000u);
}

}  // namespace
}  // namespace cdmg2csv::zip
