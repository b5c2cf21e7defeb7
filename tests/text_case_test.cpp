// Names and words compared without regard to the case of ASCII letters, and
// of nothing else.
#include "text_case.h"

#include <gtest/gtest.h>

namespace cdmg2csv {
namespace {

TEST(TextCase, SameButCaseOfAsciiLettersOnly) {
  struct case_pair {
    const char* a;
    const char* b;
    bool same;
  };
  const case_pair cases[] = {
      {"s2-UP.txt", "s2-up.txt", true},
      {"SAMPLES/SEC", "samples/sec", true},
      {"", "", true},
      {"s2-UP.txt", "s2-UP.tx", false},
      // The bytes beside A-Z and a-z, 32 apart as the letters are, are none.
      {"@", "`", false},
      {"[", "{", false},
      // UTF-8 is compared as it is: Ψ and ψ differ, and no byte of a
      // multi-byte letter is folded.
      {"\u03a8", "\u03c8", false},
      {"r\u00c9", "r\u00e9", false},
  };
  for (const case_pair& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(c.same, same_but_case(c.a, c.b));
    EXPECT_EQ(c.same, same_but_case(c.b, c.a));
  }
}

TEST(TextCase, EndsWithButCase) {
  struct ending_case {
    const char* text;
    const char* ending;
    bool ends;
  };
  const ending_case cases[] = {
      {"x-360.txt", "-360.TXT", true},
      {"x-360.TXT", "-360.txt", true},
      {"-360.txt", "-360.txt", true},
      {"360.txt", "-360.txt", false},  // shorter than the ending
      {"x-360.txt.bak", "-360.txt", false},
      {"x-UP.txt", "-up.txt", true},
  };
  for (const ending_case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.ending);
    EXPECT_EQ(c.ends, ends_with_but_case(c.text, c.ending));
  }
}

}  // namespace
}  // namespace cdmg2csv
