// What the batch says of its records, apart from writing it: the reason of
// a failure, the progress line, and the hint for a name's case.
#include "batch/report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

#include "workers/progress.h"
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
  EXPECT_EQ(" 0/1000 records, 0 failed", workers::progress_line(0, 1000, 0, 0.0));
  EXPECT_EQ(" 120/1000 records, 2 failed, 480 records/s, 2 s left",
            workers::progress_line(120, 1000, 2, 0.25));
  EXPECT_EQ(" 120 records, 0 failed, 60 records/s", workers::progress_line(120, -1, 0, 2.0));
}

#ifndef _WIN32
// Trailing blanks cut off, to compare what a terminal's line shows.
std::string shown_part(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A shorter progress line blanks what is left of the longer one before it:
// here the count passes a total that was too small, and the time left goes.
// The report's standard error is a terminal; its rate limit is waited out
// once, so that a longer line shows first.
TEST(ReportProgress, AShorterLineLeavesNothingOfTheLongerOne) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(0, grantpt(master));
  ASSERT_EQ(0, unlockpt(master));
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_TRUE(terminal >= 0 && null >= 0);
  const int saved_out = dup(1), saved_err = dup(2);
  dup2(null, 1);
  dup2(terminal, 2);
  {
    report shown(1, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    record_outcome converted;
    converted.what = record_outcome::kind::converted;
    shown.record({"data", "a", "data", "", ""}, converted);
    shown.record({"data", "b", "data", "", ""}, converted);
    (void)shown.finish(false);
  }
  dup2(saved_out, 1);
  dup2(saved_err, 2);
  for (const int fd : {saved_out, saved_err, null, terminal}) close(fd);
  fcntl(master, F_SETFL, O_NONBLOCK);
  std::string written;
  char chunk[4096];
  for (ssize_t n; (n = read(master, chunk, sizeof chunk)) > 0;)
    written.append(chunk, static_cast<std::size_t>(n));
  close(master);
  // The terminal's line played through: after each rewrite it shows just
  // what was written.
  std::string screen, line;
  std::size_t column = 0;
  bool shorter_after_longer = false;
  std::size_t longest = 0;
  for (const char c : written) {
    if (c != '\r') {
      if (column < screen.size())
        screen[column] = c;
      else
        screen += c;
      ++column;
      line += c;
      continue;
    }
    EXPECT_EQ(shown_part(line), shown_part(screen)) << written;
    if (!shown_part(line).empty() && shown_part(line).size() < longest) shorter_after_longer = true;
    longest = std::max(longest, shown_part(line).size());
    line.clear();
    column = 0;
  }
  EXPECT_TRUE(shorter_after_longer) << written;
  EXPECT_EQ("", shown_part(screen)) << written;
}
#endif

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
