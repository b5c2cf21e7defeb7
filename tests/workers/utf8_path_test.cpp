// Paths made from UTF-8 names and turned back into them: the bytes survive
// on every system, and on Windows the path holds the letters the bytes
// spell, not one character a byte.
#include "workers/utf8_path.h"

#include <gtest/gtest.h>

namespace cdmg2csv::workers {
namespace {

TEST(Utf8Path, NamesBeyondAsciiSurviveTheRoundTrip) {
  struct name_case {
    std::string name;
    std::filesystem::path::string_type native;  // what the system is given
  };
  const name_case cases[] = {
#ifdef _WIN32
      {"r\u00e9-360.txt", L"r\u00e9-360.txt"},
      {"b\u03c8", L"b\u03c8"},
      {"data/b\u03c8/r", L"data/b\u03c8/r"},
      {"\U0001F30B", L"\U0001F30B"},  // beyond 16 bits: a surrogate pair
#else
      {"r\u00e9-360.txt", "r\u00e9-360.txt"},
      {"b\u03c8", "b\u03c8"},
      {"data/b\u03c8/r", "data/b\u03c8/r"},
      {"\U0001F30B", "\U0001F30B"},
#endif
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path p = path_from_utf8(c.name);
    EXPECT_TRUE(p.native() == c.native);
    EXPECT_EQ(c.name, utf8_from_path(p));
  }
}

TEST(Utf8Path, FileNameOfAJoinedPath) {
  const std::filesystem::path p = path_from_utf8("b\u03c8") / path_from_utf8("r\u00e9.txt");
  EXPECT_EQ("r\u00e9.txt", utf8_from_path(p.filename()));
  EXPECT_EQ("b\u03c8", utf8_from_path(p.parent_path()));
}

}  // namespace
}  // namespace cdmg2csv::workers
