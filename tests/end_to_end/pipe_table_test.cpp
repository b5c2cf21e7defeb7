// Tables written into pipes: a FIFO named as the table, and a shell's
// process substitution. The rows reach the reader, or the run does not
// report success.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "end_to_end/program.h"
#include "end_to_end/record_files.h"

namespace cdmg2csv::testing {
namespace {

constexpr int records = 4125;

// A run of `count` records in each component that writes the FIFO t.fifo.
live_program writing_fifo(const scratch_dir& dir, int count, run_options options = {}) {
  write_components(dir.path(), component(counting_lines(count)));
  mkfifo((dir / "t.fifo").c_str(), 0666);
  live_program p = start_program(dir.path(), options);
  send_input(p, "x.txt\ny.txt\nz.txt\nt.fifo\n");
  return p;
}

// A FIFO nobody reads yet is not a place to drop the rows: the run waits
// for its reader, which then gets the whole table. A table smaller than the
// pipe, so that nothing else could hold the run up.
TEST(LinuxOnlyPipeTable, FifoWaitsForItsReader) {
  scratch_dir dir;
  live_program p = writing_fifo(dir, 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(still_running(p)) << "the run ended with nobody reading its table";
  const std::string table = read_fifo(dir / "t.fifo");
  const run_result r = wait_program(p);
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  EXPECT_SAME_TEXT(counting_table(2), table);
}

// A reader that goes away in the middle of the table: the rows after it are
// lost, and the run reports it, whether or not it was started with the
// broken-pipe signal ignored.
TEST(LinuxOnlyPipeTable, ReaderLeavingMidTableIsAReportedFailure) {
  const std::vector<int> started_with[] = {{}, {SIGPIPE}};
  for (const std::vector<int>& ignored : started_with) {
    SCOPED_TRACE(ignored.empty() ? "broken pipe at its default action" : "broken pipe ignored");
    scratch_dir dir;
    live_program p = writing_fifo(dir, records, {.ignored_signals = ignored});
    const int reader = open((dir / "t.fifo").c_str(), O_RDONLY | O_CLOEXEC);
    char some[1000];
    EXPECT_GT(read(reader, some, sizeof some), 0);
    close(reader);
    const run_result r = wait_program(p);
    EXPECT_TRUE(aborted(r)) << "exit status " << r.status << ", signal " << r.signal;
    EXPECT_SAME_TEXT(
        "write: Broken pipe\n"
        "apparent state: unit 11 named t.fifo\n"
        "last format: (F7.3,3(\x02,\x02,F10.3))\n"
        "lately writing sequential formatted external IO\n",
        r.err);
  }
}

// The table handed over as /dev/fd/3 by a shell, compressed on the way.
TEST(LinuxOnlyPipeTable, ProcessSubstitutionReceivesTheWholeTable) {
  scratch_dir dir;
  write_components(dir.path(), component(counting_lines(records)));
  write_file(dir / "script",
             "printf '%s\\n' x.txt y.txt z.txt /dev/fd/3 | '" CDMG2CSV_BINARY
             "' 3> >(gzip > t.csv.gz) >/dev/null; status=$?; wait $!; exit $status\n");
  const std::string command = "cd '" + dir.path() + "' && bash script && gunzip t.csv.gz";
  ASSERT_EQ(0, std::system(command.c_str()));
  EXPECT_SAME_TEXT(counting_table(records), read_file(dir / "t.csv"));
}

}  // namespace
}  // namespace cdmg2csv::testing
