// Standard streams as the outside world hands them over: a console nobody
// reads any more, an input in non-blocking mode, no null device to stand in
// for a closed one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "end_to_end/program.h"
#include "end_to_end/record_files.h"

namespace cdmg2csv::testing {
namespace {

using std::chrono::milliseconds;

const std::string two_records = component(counting_lines(2));
const std::string two_rows = rows(8, [](int k) { return row(k, k, k, k); });

// The console is a side channel: its reader leaving, as `| head -1` does,
// must not cost the table.
TEST(LinuxOnlyStandardStreams, ConsoleReaderGoneLosesNoTable) {
  scratch_dir dir;
  write_components(dir.path(), two_records);
  const run_result r = run_program(dir.path(), xyz_answers(), {.console_reader_gone = true});
  EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status << ", signal " << r.signal;
  EXPECT_EQ("", r.err);
  EXPECT_SAME_TEXT(two_rows, read_file(dir / "out.csv"));
}

// An input in non-blocking mode is waited for, answer by answer, and its
// mode, which the program shares with whoever handed it on, stays.
TEST(LinuxOnlyStandardStreams, NonBlockingInputIsWaitedFor) {
  scratch_dir dir;
  write_components(dir.path(), two_records);
  live_program p = start_program(dir.path(), {.nonblocking_input = true});
  for (const char* answer : {"x.txt\n", "y.txt\n", "z.txt\n", "out.csv\n"}) {
    std::this_thread::sleep_for(milliseconds(100));
    send_input(p, answer);
  }
  const run_result r = wait_program(p, 10);
  EXPECT_TRUE(r.exited && r.status == 0) << "status " << r.status << ", stderr: " << r.err;
  EXPECT_SAME_TEXT(
      console({{"STATION SIXTH LINE", 2}, {"STATION SIXTH LINE", 2}, {"STATION SIXTH LINE", 2}}),
      r.out);
  EXPECT_SAME_TEXT(two_rows, read_file(dir / "out.csv"));
  EXPECT_NE(0, fcntl(p.program_input_fd, F_GETFL) & O_NONBLOCK) << "the input's mode was changed";
  close(p.program_input_fd);
}

TEST(LinuxOnlyStandardStreams, InterruptEndsTheWaitForNonBlockingInput) {
  scratch_dir dir;
  live_program p = start_program(dir.path(), {.nonblocking_input = true});
  ASSERT_TRUE(wait_for_output(p, "Enter 1st File Name"));
  std::this_thread::sleep_for(milliseconds(50));
  kill(p.pid, SIGINT);
  const run_result r = wait_program_with_input_open(p, 10);
  close(p.program_input_fd);
  EXPECT_FALSE(r.timed_out);
  EXPECT_TRUE(r.exited && r.status == 1) << "status " << r.status << ", stderr: " << r.err;
  EXPECT_EQ("Interrupt\n", r.err);
}

// A closed standard stream is given the null device; where there is none,
// as in a bare chroot, the run ends at once, reported, with no core dump.
TEST(LinuxOnlyStandardStreams, NoNullDeviceForAClosedStream) {
  if (!dev_can_be_hidden()) GTEST_SKIP() << "needs root and mount namespaces";
  scratch_dir dir;
  const run_result r = run_program(
      dir.path(), xyz_answers(), {.closed_streams = {1}, .core_dumps = true, .without_dev = true});
  EXPECT_TRUE(aborted(r)) << "status " << r.status << ", signal " << r.signal;
  EXPECT_FALSE(r.core_dumped);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(0u, entry.path().filename().string().rfind("core", 0)) << "a core dump was left";
  EXPECT_EQ("cdmg2csv: a standard stream is closed and /dev/null cannot be opened\n", r.err);
}

}  // namespace
}  // namespace cdmg2csv::testing
