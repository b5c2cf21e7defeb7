// Archives inside archives, read from memory as a caller would: an event's
// zip of station zips, and a chain deeper than allowed.
#include "zip/nested_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zip/walk_archive.h"
#include "zip/zip_writer.h"

namespace cdmg2csv::zip {
namespace {

using testing::make_zip;
using testing::walk_archive_file;

std::string text_of(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

std::string zip_text(const std::vector<testing::test_member>& members) {
  return text_of(make_zip(members).bytes);
}

TEST(NestedArchive, EventOfStationsReadsTwoDeep) {
  const std::string station_a = zip_text({{.name = "CHAN001.V2", .content = "a1"},
                                          {.name = "CHAN001.V3", .content = "a3", .method = 0}});
  const std::string station_b = zip_text({{.name = "CE89146/", .content = "", .method = 0},
                                          {.name = "CE89146/CHAN002.V2", .content = "b2"}});
  const auto event = make_zip({{.name = "CE24386.ZIP", .content = station_a},
                               {.name = "CE89146.zip", .content = station_b, .method = 0}});
  const std::vector<std::string> seen = walk_archive_file("event.zip", event.bytes);
  const std::vector<std::string> expected = {
      "event.zip/CE24386.ZIP/CHAN001.V2 = a1",
      "event.zip/CE24386.ZIP/CHAN001.V3 = a3",
      "event.zip/CE89146.zip/CE89146/CHAN002.V2 = b2",
  };
  EXPECT_EQ(seen, expected);
}

// A chain of `archives` zips, each holding the next; the last holds a volume.
std::vector<std::uint8_t> chain(int archives) {
  std::string inner = "volume";
  std::string inner_name = "CHAN001.V2";
  for (int level = archives; level >= 2; --level) {
    inner = zip_text({{.name = inner_name, .content = inner}});
    inner_name = "level" + std::to_string(level) + ".zip";
  }
  return make_zip({{.name = inner_name, .content = inner}}).bytes;
}

TEST(NestedArchive, DepthIsBoundedByTheLimit) {
  struct depth_case {
    int archives;
    std::string seen;
  };
  const depth_case cases[] = {
      {1, "top.zip/CHAN001.V2 = volume"},
      {max_nesting_depth, "top.zip/level2.zip/level3.zip/level4.zip/CHAN001.V2 = volume"},
      {max_nesting_depth + 1,
       "top.zip/level2.zip/level3.zip/level4.zip: level5.zip: nested too deep (more than 4 "
       "archives deep)"},
      {max_nesting_depth + 3,
       "top.zip/level2.zip/level3.zip/level4.zip: level5.zip: nested too deep (more than 4 "
       "archives deep)"},
  };
  static_assert(max_nesting_depth == 4, "the expected texts name four levels");
  for (const depth_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.archives) + " archives");
    EXPECT_EQ(walk_archive_file("top.zip", chain(c.archives)), std::vector<std::string>{c.seen});
  }
}

TEST(NestedArchive, ZipNamesInAnyCase) {
  struct name_case {
    const char* name;
    bool is_zip;
  };
  const name_case cases[] = {
      {"CE89146.zip", true}, {"CE89146.ZIP", true}, {"a/b.Zip", true}, {".zip", true},
      {"CE89146.zi", false}, {"zip", false},        {"a.zip/", false}, {"CHAN001.V2", false},
      {"a.zipx", false},     {"", false},
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_zip_name(c.name), c.is_zip);
  }
}

}  // namespace
}  // namespace cdmg2csv::zip
