// Component files of a single record are told from volumes: the project's
// own, damaged or not, are; volumes, cut short or not, are not.

#include "formats/csmip/component_file.h"

#include <gtest/gtest.h>

#include "volumes/volume_files.h"

namespace cdmg2csv::volumes::csmip {
namespace {

using testing::first_lines;
using testing::fixture;
using testing::read_file;
using testing::with_line;

// Read afresh on each call, so each case below damages its own copy of the example component file.
std::string component() {
  return read_file(CDMG2CSV_SOURCE_DIR "/examples/willow-creek/89146-UP.txt");
}

TEST(component_file, is_told_from_a_volume) {
  // The second field holds a letter, so this line has one field that is no number; the cases paste
  // it over chosen lines.
  const std::string damaged_line = "    0.0098    0.00x8   -0.0069";
  struct file_case {
    const char* what;
    std::string text;
    bool component;
  };
  const file_case cases[] = {
      {"a component file", component(), true},
      {"one damaged data line", with_line(component(), 100, damaged_line), true},
      {"two damaged data lines",
       with_line(with_line(component(), 100, damaged_line), 900, damaged_line), true},
      {"three damaged data lines",
       with_line(with_line(with_line(component(), 100, damaged_line), 900, damaged_line), 1500,
                 damaged_line),
       false},
      {"its first data line damaged", with_line(component(), 40, damaged_line), false},
      {"its header alone", first_lines(component(), 39), false},
      {"an uncorrected volume", fixture("CE89146.V1"), false},
      {"a volume cut before its first end line", first_lines(fixture("CE89146.V1"), 1600), false},
      {"a volume's first 39 lines", first_lines(fixture("CE89146.V1"), 39), false},
  };
  for (const file_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(is_component_file(c.text), c.component);
  }
}

}  // namespace
}  // namespace cdmg2csv::volumes::csmip
