// Signals sent to the running program, as a user or a job control would.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "end_to_end/program.h"
#include "end_to_end/record_files.h"

namespace cdmg2csv::testing {
namespace {

const char* const output_prompt = "Enter Output Acceleration File Name";

// Starts a run of three small components and waits for the output prompt.
live_program at_output_prompt(const scratch_dir& dir, run_options options = {}) {
  write_components(dir.path(), component(counting_lines(2)));
  live_program p = start_program(dir.path(), options);
  send_input(p, "x.txt\ny.txt\nz.txt\n");
  EXPECT_TRUE(wait_for_output(p, output_prompt));
  return p;
}

struct signal_case {
  const char* name;
  int signal;
  const char* message;
  bool exits;  // with status 1; otherwise killed by the same signal
};

void PrintTo(const signal_case& c, std::ostream* os) {
  *os << c.name;
}

class WaitingForOutputName : public ::testing::TestWithParam<signal_case> {};

TEST_P(WaitingForOutputName, SignalEndsTheRun) {
  const signal_case& c = GetParam();
  scratch_dir dir;
  live_program p = at_output_prompt(dir);
  kill(p.pid, c.signal);
  const run_result r = wait_program(p);
  EXPECT_EQ(c.message, r.err);
  if (c.exits) {
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(1, r.status);
  } else {
    EXPECT_EQ(c.signal, r.signal);
  }
  EXPECT_FALSE(file_exists(dir / "out.csv"));
}

INSTANTIATE_TEST_SUITE_P(Signals, WaitingForOutputName,
                         ::testing::Values(signal_case{"interrupt", SIGINT, "Interrupt\n", true},
                                           signal_case{"termination", SIGTERM, "Killed\n", true},
                                           signal_case{"floating_point", SIGFPE,
                                                       "Floating Exception\n", false},
                                           signal_case{"abort", SIGABRT, "IOT Trap\n", false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Signals, InterruptIgnoredAtStartStaysIgnored) {
  scratch_dir dir;
  live_program p = at_output_prompt(dir, {.ignore_interrupt = true});
  kill(p.pid, SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  send_input(p, "out.csv\n");
  const run_result r = wait_program(p);
  EXPECT_TRUE(r.exited && r.status == 0) << r.err;
  EXPECT_EQ("", r.err);
  EXPECT_EQ(8u * 41, read_file(dir / "out.csv").size());
}

// Wherever the termination request lands, the table holds whole rows only,
// each the one the full run writes, and nothing of an old table past them.
TEST(Signals, InterruptedTableHoldsWholeRowsOnly) {
  scratch_dir dir;
  write_components(dir.path(), component(counting_lines(4125, 0.01)));
  live_program full = start_program(dir.path());
  send_input(full, "x.txt\ny.txt\nz.txt\nfull.csv\n");
  ASSERT_TRUE(wait_program(full).exited);
  const std::string complete = read_file(dir / "full.csv");
  ASSERT_EQ(32992u * 41, complete.size());

  for (int delay_us : {0, 500, 1000, 2000, 4000, 8000}) {
    SCOPED_TRACE(delay_us);
    write_file(dir / "out.csv", std::string(2 * complete.size(), 'O'));
    live_program p = start_program(dir.path());
    send_input(p, "x.txt\ny.txt\nz.txt\n");
    ASSERT_TRUE(wait_for_output(p, output_prompt));
    send_input(p, "out.csv\n");
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
    kill(p.pid, SIGTERM);
    const run_result r = wait_program(p);
    const std::string table = read_file(dir / "out.csv");
    if (r.exited && r.status == 0) {
      EXPECT_EQ(complete, table);
      continue;
    }
    EXPECT_EQ("Killed\n", r.err);
    if (table.size() == 2 * complete.size()) continue;  // stopped before the open
    EXPECT_EQ(0u, table.size() % 41);
    EXPECT_EQ(complete.substr(0, table.size()), table);
  }
}

}  // namespace
}  // namespace cdmg2csv::testing
