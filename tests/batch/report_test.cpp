// What the batch says of its records, apart from writing it: the reason of
// a failure, the progress line, and the hint for a name's case.
#include "batch/report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "batch/progress.h"
#include "batch/record_outcome.h"
#include "support/temporary_folder.h"

namespace cdmg2csv::batch {
namespace {

TEST(FailureReason, FileAndFirstLine) {
  struct reason_case {
    std::string diagnostic;
    std::string reason;
  };
  const reason_case cases[] = {
      {"open: No such file or directory\napparent state: unit 11 named s2-UP.txt\nlast format: "
       "list io\nlately writing sequential formatted external IO\n",
       "s2-UP.txt: open: No such file or directory"},
      {"fmt: end of file\napparent state: unit 5 (unnamed)\n",
       "standard input: fmt: end of file"},
      {"", "ended without a diagnostic"},
  };
  for (const reason_case& c : cases) EXPECT_EQ(c.reason, failure_reason(c.diagnostic));
}

TEST(ProgressLine, CountsRateAndTimeLeft) {
  EXPECT_EQ(" 0/1000 records, 0 failed", progress_line(0, 1000, 0, 0.0));
  EXPECT_EQ(" 120/1000 records, 2 failed, 480 records/s, 2 s left",
            progress_line(120, 1000, 2, 0.25));
  EXPECT_EQ(" 120 records, 0 failed, 60 records/s", progress_line(120, -1, 0, 2.0));
}

TEST(SameNameButCase, FindsTheFileAUserMeant) {
  const testing::temporary_folder scratch;
  const std::filesystem::path folder = scratch.path();
  std::ofstream(folder / "s2-UP.txt") << "x";
  EXPECT_EQ("s2-UP.txt", same_name_but_case(folder, "s2-up.txt"));
  EXPECT_EQ("", same_name_but_case(folder, "s2-UP.txt"));
  EXPECT_EQ("", same_name_but_case(folder, "s3-up.txt"));
}

}  // namespace
}  // namespace cdmg2csv::batch
