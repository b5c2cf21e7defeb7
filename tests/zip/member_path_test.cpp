// Which member names stay inside the extraction folder, with either
// separator, as either system would read them.
#include "zip/member_path.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace cdmg2csv::zip {
namespace {

struct path_case {
  std::string name;
  std::string_view escape;  // the reason, or "" if the name stays inside
};

const path_case path_cases[] = {
    {"CHAN001.V2", ""},
    {"CE89146/CHAN001.V2", ""},
    {"CE89146\\CHAN001.V2", ""},
    {"CE89146/", ""},
    {"./CHAN001.V2", ""},
    {"a..b/..c/d..", ""},  // dots inside a component are a name
    {"...", ""},
    {"a//b", ""},
    {"", "empty name"},
    {"..", "\"..\" component"},
    {"../x", "\"..\" component"},
    {"a/../../x", "\"..\" component"},
    {"a/b/..", "\"..\" component"},
    {"..\\x", "\"..\" component"},
    {"a\\..\\..\\x", "\"..\" component"},
    {"a/..\\x", "\"..\" component"},
    {"/etc/passwd", "absolute path"},
    {"\\windows\\x", "absolute path"},
    {"//server/share/x", "absolute path"},
    {"C:x", "drive letter"},
    {"C:", "drive letter"},
    {"c:/x", "drive letter"},
    {"Z:\\x", "drive letter"},
    {std::string("a\0/../x", 7), "NUL byte in name"},
};

TEST(MemberPath, EscapesAreFoundWithEitherSeparator) {
  for (const path_case& c : path_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(path_escape(c.name), c.escape);
  }
}

}  // namespace
}  // namespace cdmg2csv::zip
