// A member's path as its stored name reads: code page 437 unless the entry
// flags its name as UTF-8, '\' a separator like '/', and judged for escapes
// as the path that would be used. Code page 437's characters are those of
// its published table, checked against the system's iconv.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zip/decode_name.h"
#include "zip/extract_member.h"
#include "zip/zip_archive.h"
#include "zip/zip_format.h"
#include "zip/zip_writer.h"

namespace cdmg2csv::zip {
namespace {

using testing::make_zip;

struct name_case {
  const char* label;
  std::string stored;
  std::uint16_t flags;
  std::string path;
};

const name_case name_cases[] = {
    {"ASCII as it is", "CE89146/CHAN001.V2", 0, "CE89146/CHAN001.V2"},
    {"code page 437", "caf\x82.V2", 0, "café.V2"},
    {"the ends of code page 437's upper half", "\x80\xff", 0, "Ç\u00a0"},
    {"a code page 437 character of three bytes", "\xb3\xe1\xfe", 0, "│ß■"},
    {"UTF-8 flagged, kept", "caf\xc3\xa9.V2", flag_utf8_name, "café.V2"},
    {"UTF-8 unflagged, read as code page 437", "caf\xc3\xa9.V2", 0, "caf├⌐.V2"},
    {"flagged bytes that are not UTF-8, kept", "a\xff.V2", flag_utf8_name, "a\xff.V2"},
    {"backslash a separator", "sub\\CE.V2", 0, "sub/CE.V2"},
    {"backslash a separator in a flagged name", "sub\\caf\xc3\xa9.V2", flag_utf8_name,
     "sub/café.V2"},
    {"a folder written with a backslash", "CE89146\\", 0, "CE89146/"},
};

TEST(MemberName, PathIsCodePage437UnlessFlaggedUtf8) {
  for (const name_case& c : name_cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(decode_name(c.stored, c.flags), c.path);
  }
}

// Through an archive: the listing's path and folder mark, the member's
// extraction (its local header compared with the stored name), and the
// refusal of a path that escapes, named by its path.
TEST(MemberName, ListingGivesThePathAndRefusalsJudgeIt) {
  struct member_case {
    const char* label;
    std::string stored;
    std::uint16_t flags;
    std::string path;
    bool is_folder;
    std::string refusal;  // "" if the member extracts
  };
  const member_case cases[] = {
      {"code page 437", "caf\x82.V2", 0, "café.V2", false, ""},
      {"UTF-8 flagged", "caf\xc3\xa9.V2", flag_utf8_name, "café.V2", false, ""},
      {"backslash a separator", "sub\\CE.V2", 0, "sub/CE.V2", false, ""},
      {"folder with a backslash", "sub\\", 0, "sub/", true, ""},
      {"a drive alone", "C:", 0, "C:", false,
       "t.zip: C:: path leaves the extraction folder (drive letter)"},
      {"parent with a backslash", "..\\x", 0, "../x", false,
       "t.zip: ../x: path leaves the extraction folder (\"..\" component)"},
      {"a refusal names the path readably", "caf\x82\\..\\..\\x", 0, "café/../../x", false,
       "t.zip: café/../../x: path leaves the extraction folder (\"..\" component)"},
      {"a control character still shown by its code", "a\x1b[2J\\..\\x", 0, "a\x1b[2J/../x", false,
       "t.zip: a\\x1b[2J/../x: path leaves the extraction folder (\"..\" component)"},
  };
  for (const member_case& c : cases) {
    SCOPED_TRACE(c.label);
    const testing::test_archive made =
        make_zip({{.name = c.stored, .content = "text", .flags = c.flags}});
    const open_result opened = open_archive("t.zip", made.bytes);
    ASSERT_TRUE(opened.ok()) << opened.refusal.message;
    const zip_member& m = opened.archive.members.at(0);
    EXPECT_EQ(m.name, c.stored);
    EXPECT_EQ(m.path, c.path);
    EXPECT_EQ(m.is_folder, c.is_folder);
    const extract_result e = extract_member(opened.archive, m);
    EXPECT_EQ(e.refusal.message, c.refusal);
    if (c.refusal.empty()) {
      EXPECT_EQ(std::string(e.bytes.begin(), e.bytes.end()), "text");
    }
  }
}

}  // namespace
}  // namespace cdmg2csv::zip
